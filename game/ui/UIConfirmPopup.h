#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace lapline {

namespace ui {
class Button;
}

// The generic yes/no pop-up. Show(confirm, cancel) stores the two actions; the confirm button
// runs the first, the cancel button (shown only when a cancel action is given) and the back key
// run the second; either way the pop-up hides. The back key is always consumed.
class UIConfirmPopup : public UIMenu {
    LAPLINE_COMPONENT(UIConfirmPopup, UIMenu)
public:
    Ref<ui::Button> confirmButton;  // authored
    Ref<ui::Button> cancelButton;   // authored
    std::function<void()> onConfirm;
    std::function<void()> onCancel;

    using UIMenuBase::Show;
    void Show(std::function<void()> confirm, std::function<void()> cancel);
    void Confirm();
    void Cancel();
    bool OnBack() override;

    // The buttons' clicks run Confirm and Cancel.
    void Awake() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
