/*
 * Runs one of two stored actions and then hides the menu, whether the choice comes from a button,
 * a method called by name or the back key. Show must come first, because it replaces both actions.
 */
#include "game/ui/UIConfirmPopup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIConfirmPopup)

void UIConfirmPopup::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("confirmButton", confirmButton);
    v("cancelButton", cancelButton);
    v.Method("Confirm", [this] { Confirm(); });
    v.Method("Cancel", [this] { Cancel(); });
}

void UIConfirmPopup::Awake() {
    // The handlers test the Ref on each click, so a click does nothing once it is empty.
    Ref<UIConfirmPopup> self(this);
    if (confirmButton) confirmButton->onClick += [self] { if (self) self->Confirm(); };
    if (cancelButton) cancelButton->onClick += [self] { if (self) self->Cancel(); };
}

void UIConfirmPopup::Show(std::function<void()> confirm, std::function<void()> cancel) {
    onConfirm = std::move(confirm);
    onCancel = std::move(cancel);
    // An empty function converts to false, so the button's state from an earlier use never carries
    // over.
    if (cancelButton) cancelButton->gameObject()->SetActive(static_cast<bool>(onCancel));
    UIMenuBase::Show();
}

void UIConfirmPopup::Confirm() {
    // The action may show this pop-up again with new actions: run a copy.
    if (auto action = onConfirm) action();
    Hide();
}

void UIConfirmPopup::Cancel() {
    if (auto action = onCancel) action();
    Hide();
}

// Without a cancel action this just hides the pop-up.
bool UIConfirmPopup::OnBack() {
    if (auto action = onCancel) action();
    Hide();
    return true;
}

}  // namespace lapline
