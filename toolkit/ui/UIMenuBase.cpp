/*
 * Opens and closes a menu through its active flag, animator triggers and events, and reports each
 * change to its controller when it has one. GetAnimParameter decides whether a trigger can be
 * used, and so whether Hide animates or switches off directly.
 */
#include "toolkit/ui/UIMenuBase.h"

#include "engine/assets/ComponentRegistry.h"
#include "toolkit/ui/UIMenusController.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIMenuBase);

void UIMenuBase::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("animator", animator);
    v("toEnableOnShow", toEnableOnShow);
    v("hideOnBack", hideOnBack);
    v.Method("Show", [this] { Show(); });
    v.Method("Hide", [this] { Hide(); });
    v.Method("DisableNow", [this] { DisableNow(); });
}

void UIMenuBase::Show() {
    // Activation comes first: an animator on this same object yields no parameters while the
    // object is off.
    gameObject()->SetActive(true);
    if (toEnableOnShow) toEnableOnShow->SetActive(true);
    // A Hide trigger still pending from earlier could otherwise close the menu just opened.
    ResetTrigger("Hide");
    if (auto show = GetAnimParameter("Show")) animator->SetTrigger(*show);
    onShow.Invoke(gameObject()->name());
    if (auto* controller = menuController_.get()) controller->PushPopup(this);
}

void UIMenuBase::Hide() {
    onHide.Invoke(gameObject()->name());
    if (auto* controller = menuController_.get()) controller->PopPopup(this);
    ResetTrigger("Show");
    // A parameter is found only with a live animator, so the dereference needs no check of its
    // own.
    if (auto hide = GetAnimParameter("Hide")) animator->SetTrigger(*hide);
    else gameObject()->SetActive(false);
}

bool UIMenuBase::OnBack() {
    if (!hideOnBack) return false;
    Hide();
    return true;
}

// Raises no event and leaves the stack alone, since Hide has done both by then.
void UIMenuBase::DisableNow() { gameObject()->SetActive(false); }

void UIMenuBase::ResetTrigger(std::string_view id) {
    if (auto hash = GetAnimParameter(id)) animator->ResetTrigger(*hash);
}

std::optional<int> UIMenuBase::GetAnimParameter(std::string_view name) const {
    const Animator* a = animator.get();
    if (!a || !a->gameObject()->activeSelf()) return std::nullopt;
    for (const auto& p : a->parameters()) {
        if (p.name == name) return p.nameHash;
    }
    return std::nullopt;
}

void UIMenuBase::OnInteraction(const std::string& interactionId) {
    onInteraction.Invoke(gameObject()->name(), interactionId);
}

void UIMenuBase::SetMenuController(UIMenusController* controller) { menuController_ = controller; }

}  // namespace lapline
