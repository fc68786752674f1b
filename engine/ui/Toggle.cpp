/*
 * Keeps an on/off state and shows it by fading a check graphic. Clicks and the "Toggle" method go
 * through SetIsOn, which notifies listeners of a change; loading and SetIsOnWithoutNotify only
 * update the graphic.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace lapline::ui {

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("graphic", graphic);
    v("isOn", isOn_);
    v("onValueChanged", onValueChanged);
    v.Method("Toggle", [this] { SetIsOn(!isOn_); });
    if (v.IsReading()) ShowCheck();
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowCheck();
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    isOn_ = value;
    ShowCheck();
    // Raised after the state and the check are updated; a handler that sets the same value again
    // stops at the equality test.
    onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    ShowCheck();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::ShowCheck() {
    // The check stays laid out and only fades, so its place does not jump.
    if (Graphic* g = graphic.get()) g->SetCrossFadeColor(Color::White().WithAlpha(isOn_ ? 1.f : 0.f));
}

LAPLINE_REGISTER_COMPONENT(Toggle)

}  // namespace lapline::ui
