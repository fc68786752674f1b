#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace lapline {

class UIMenusController;

// A full-screen panel or pop-up. Show activates it and plays its animator's "Show" trigger; Hide
// plays "Hide" (the clip ends by calling DisableNow) or, without that trigger, deactivates the
// panel at once. A registered menu keeps its controller's pop-up stack in step.
class UIMenuBase : public Behaviour {
    LAPLINE_COMPONENT(UIMenuBase, Behaviour)
public:
    // Raised with the menu's object name.
    class UIMenuEvent : public Event<const std::string&> {};
    // Raised with the menu's object name and an interaction id.
    class UIMenuInteractionEvent : public Event<const std::string&, const std::string&> {};

    Ref<Animator> animator;         // authored, optional: triggers "Show" and "Hide"
    Ref<GameObject> toEnableOnShow;  // authored, optional: activated on every Show
    bool hideOnBack = false;         // authored

    UIMenuEvent onShow;
    UIMenuEvent onHide;
    UIMenuInteractionEvent onInteraction;

    virtual void Show();
    virtual void Hide();
    // The back key: hides the menu and consumes the key when hideOnBack is set.
    virtual bool OnBack();

    // Deactivates the menu now: the end step of a hide animation.
    void DisableNow();

    UIMenusController* menuController() const { return menuController_.get(); }

    void Fields(FieldVisitor& v) override;

protected:
    // Clears the trigger `id` when the animator has a parameter of that name.
    void ResetTrigger(std::string_view id);
    // The name hash of the animator's parameter `name`; none without an animator, with the
    // animator's own object switched off, or with no such parameter.
    std::optional<int> GetAnimParameter(std::string_view name) const;
    void OnInteraction(const std::string& interactionId);

private:
    friend class UIMenusController;
    void SetMenuController(UIMenusController* controller);

    Ref<UIMenusController> menuController_;
};

}  // namespace lapline
