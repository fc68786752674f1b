#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/ui/UIMenuBase.h"

namespace lapline {

// On the UI root: registers every menu below it, shows the default menu at creation (hiding the
// others), hides menus in bulk, keeps the stack of shown menus (most recent last) and gives the
// back key to the most recent menu that accepts it.
class UIMenusController : public Behaviour {
    LAPLINE_COMPONENT(UIMenusController, Behaviour)
public:
    Ref<UIMenuBase> defaultMenu;  // authored, optional

    // Menus shown and not yet hidden, in the order they were shown; a menu may be there twice.
    std::vector<Ref<UIMenuBase>> popupStack;

    // Every menu found below the controller at creation, in hierarchy order.
    const std::vector<Ref<UIMenuBase>>& AllSubMenus() const { return allSubMenus_; }

    void HideAll();
    // Hides every registered menu but `except`, which is left as it is (null hides them all).
    void HideAllExcept(const UIMenuBase* except);
    // Kept for the debug panel's wiring; it shows nothing.
    void ShowDebug(bool state) {}
    void PushPopup(UIMenuBase* popup);
    // Removes every entry of `popup`; the others keep their order.
    void PopPopup(const UIMenuBase* popup);

    void Awake() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

protected:
    // The per-menu registration step.
    virtual void InitSubMenu(UIMenuBase& menu);

private:
    void InitSubMenus();
    std::vector<Ref<UIMenuBase>> allSubMenus_;
    // The copies HideAllExcept walks, one per nesting level (a hide may hide all again), kept
    // for their storage.
    std::vector<std::vector<Ref<UIMenuBase>>> hiding_;
    std::size_t hidingDepth_ = 0;
};

}  // namespace lapline
