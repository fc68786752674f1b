#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace lapline {

class CoreController;
class FpsCounter;
class PauseController;
class TextWrapper;

// Connects the device services to the game: a race in progress is what the pause controller
// pauses (the game's time stops while paused and runs again once the resume is over), the pause
// overlay shows while paused — its pause sign, then the seconds of the resume countdown — and the
// developer's build shows the frame counter.
class GameDeviceServices : public Behaviour {
    LAPLINE_COMPONENT(GameDeviceServices, Behaviour)
public:
    Ref<CoreController> core;
    Ref<PauseController> pauseController;
    Ref<FpsCounter> fpsCounter;  // optional
    Ref<GameObject> pauseOverlay;   // optional: shown while paused
    Ref<GameObject> pausedSign;     // optional: shown while paused and not counting down
    Ref<TextWrapper> countdownText;  // optional: the whole seconds left, while counting down

    void Awake() override;
    void LateUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    static void Show(const Ref<GameObject>& object, bool shown);

    float scaleBeforePause = 1.f;
};

}  // namespace lapline
