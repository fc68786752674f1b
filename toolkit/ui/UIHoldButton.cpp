/*
 * Times a press by storing its start on pointer down and polling it in Update; a release clears
 * it.
 */
#include "toolkit/ui/UIHoldButton.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIHoldButton);

void UIHoldButton::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("holdDuration", holdDuration);
    v("onHold", onHold);
}

void UIHoldButton::OnPointerDown(ui::PointerEventData&) { holdTime = Time::time(); }

void UIHoldButton::OnPointerUp(ui::PointerEventData&) { holdTime = -1.f; }

void UIHoldButton::Update() {
    // A press at 5.0 with holdDuration 1 fires on the first Update after 6.0.
    if (holdTime >= 0.f && Time::time() - holdTime > holdDuration) {
        onHold.Invoke();
        holdTime = -1.f;
    }
}

}  // namespace lapline
