/*
 * Routes clicks of buttons and changes of toggles to one shared controller, which counts them and
 * plays the sound.
 */
#include "game/ui/ButtonSounds.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(ButtonSoundsController)
LAPLINE_REGISTER_COMPONENT(ButtonClickSound)

void ButtonSoundsController::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("clickSound", clickSound);
    v.Method("OnButtonClick", [this] { OnButtonClick(); });
}

void ButtonSoundsController::OnButtonClick() {
    ++clicksPlayed_;
    clickSound.Play(transform());
}

void ButtonClickSound::Start() {
    // Looked up once, at start: without a controller by then, nothing is subscribed. The handlers
    // test the Ref again on each call, since the controller may be gone later.
    Ref<ButtonSoundsController> sounds(ButtonSoundsController::Instance());
    if (!sounds) return;
    if (auto* button = GetComponent<ui::Button>()) button->onClick += [sounds] { if (sounds) sounds->OnButtonClick(); };
    if (auto* toggle = GetComponent<ui::Toggle>()) toggle->onValueChanged += [sounds](bool) { if (sounds) sounds->OnButtonClick(); };
}

}  // namespace lapline
