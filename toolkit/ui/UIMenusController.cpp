#include "toolkit/ui/UIMenusController.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/input/Input.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIMenusController);

void UIMenusController::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("defaultMenu", defaultMenu);
    v.Method("HideAll", [this] { HideAll(); });
}

void UIMenusController::Awake() {
    InitSubMenus();
    if (auto* menu = defaultMenu.get()) {
        menu->Show();
        HideAllExcept(menu);
    } else {
        HideAll();
    }
}

void UIMenusController::InitSubMenus() {
    allSubMenus_.clear();
    for (UIMenuBase* menu : gameObject()->GetComponentsInChildren<UIMenuBase>(/*includeInactive=*/true)) {
        allSubMenus_.emplace_back(menu);
    }
    for (auto& menu : allSubMenus_) {
        if (menu) InitSubMenu(*menu);
    }
    // Room for HideAllExcept's copies (a hide nested in a hide included) before the first one.
    hiding_.resize(std::max<std::size_t>(hiding_.size(), 2));
    for (auto& copy : hiding_) copy.reserve(allSubMenus_.size());
    popupStack.reserve(allSubMenus_.size());
}

void UIMenusController::InitSubMenu(UIMenuBase& menu) { menu.SetMenuController(this); }

void UIMenusController::HideAll() { HideAllExcept(nullptr); }

void UIMenusController::HideAllExcept(const UIMenuBase* except) {
    // A hide may show or destroy menus: walk a copy (in storage kept from the last time).
    if (hiding_.size() <= hidingDepth_) hiding_.resize(hidingDepth_ + 1);
    std::vector<Ref<UIMenuBase>>& menus = hiding_[hidingDepth_];
    menus.assign(allSubMenus_.begin(), allSubMenus_.end());
    ++hidingDepth_;
    // By index: a nested call may resize hiding_ (this level's vector moves, its contents stay).
    for (std::size_t i = 0; i < hiding_[hidingDepth_ - 1].size(); ++i) {
        UIMenuBase* menu = hiding_[hidingDepth_ - 1][i].get();
        if (menu && menu != except) menu->Hide();
    }
    --hidingDepth_;
    hiding_[hidingDepth_].clear();
}

void UIMenusController::PushPopup(UIMenuBase* popup) { popupStack.emplace_back(popup); }

void UIMenusController::PopPopup(const UIMenuBase* popup) {
    std::erase_if(popupStack, [popup](const Ref<UIMenuBase>& m) { return m.get() == popup; });
}

void UIMenusController::Update() {
    if (!Input::GetKeyUp(Input::kBackKey)) return;
    // Menus shown or hidden by a handler do not change the walk.
    const auto stack = popupStack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (UIMenuBase* menu = it->get(); menu && menu->OnBack()) break;
    }
}

}  // namespace lapline
