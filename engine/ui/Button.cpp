/*
 * Routes pointer clicks and calls by method name through the same gate, so both raise onClick only
 * while the button is enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace lapline::ui {

void Button::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("onClick", onClick);
    v.Method("Press", [this] { Press(); });
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

LAPLINE_REGISTER_COMPONENT(Button)

}  // namespace lapline::ui
