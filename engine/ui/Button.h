#pragma once
#include "engine/assets/AuthoredEvent.h"
#include "engine/ui/Selectable.h"

namespace lapline::ui {

// A control that raises `onClick` when a pointer goes down and up over it while it is
// interactable. Code subscribes with `button->onClick += handler`; content lists calls:
//   "onClick": {"calls": [{"target": {"ref": "Root", "component": "UIMainMenu"}, "method": "Play"}]}
class Button : public Selectable, public IPointerClickHandler {
    LAPLINE_COMPONENT(Button, Selectable)
public:
    void Fields(FieldVisitor& v) override;

    AuthoredEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks it as a pointer would (when interactable).
    void Press();
};

}  // namespace lapline::ui
