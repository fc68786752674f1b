#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/audio/SFX.h"
#include "toolkit/base/UniqueInstance.h"

namespace lapline {

// The one click sound of the screens' buttons and switches.
class ButtonSoundsController : public UniqueInstance<ButtonSoundsController> {
    LAPLINE_COMPONENT(ButtonSoundsController, UniqueInstance<ButtonSoundsController>)
public:
    SFX clickSound;  // authored

    // Plays the click at this object.
    void OnButtonClick();
    int clicksPlayed() const { return clicksPlayed_; }

    void Fields(FieldVisitor& v) override;

private:
    int clicksPlayed_ = 0;
};

// On a button or a switch: its clicks (every change of a switch) play the common click sound;
// silent without a ButtonSoundsController in the scene.
class ButtonClickSound : public Behaviour {
    LAPLINE_COMPONENT(ButtonClickSound, Behaviour)
public:
    void Start() override;
};

}  // namespace lapline
