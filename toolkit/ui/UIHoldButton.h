#pragma once

#include "engine/assets/AuthoredEvent.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace lapline {

// Raises onHold once per press held longer than holdDuration seconds of game time.
class UIHoldButton : public Behaviour, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
    LAPLINE_COMPONENT(UIHoldButton, Behaviour)
public:
    float holdDuration = 1.f;  // authored
    AuthoredEvent<> onHold;
    float holdTime = -1.f;     // game time of the press; -1 when not pressed

    void OnPointerDown(ui::PointerEventData& e) override;
    void OnPointerUp(ui::PointerEventData& e) override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
