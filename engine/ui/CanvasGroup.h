#pragma once
#include "engine/core/Component.h"

namespace lapline::ui {

// Settings for a whole subtree of UI: `alpha` multiplies the opacity of every graphic below
// (groups below multiply further), `interactable` false disables every control below, and
// `blocksRaycasts` false lets pointer hits pass through every graphic below to what lies under
// it. `ignoreParentGroups` starts the subtree afresh, as if no group lay above.
class CanvasGroup final : public Component {
    LAPLINE_COMPONENT(CanvasGroup, Component)
public:
    void Fields(FieldVisitor& v) override;

    float alpha() const { return alpha_; }
    void SetAlpha(float a);  // clamped to [0, 1]
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v);

    // What the groups at and above `go` allow (those on inactive objects included, as their
    // subtree is not drawn anyway): their alpha product, whether controls may be used, whether
    // ray casts hit.
    struct State {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Effective(const GameObject* go);

    // Bumped on every change of any group (the UI system re-applies the states when it moves).
    static std::uint64_t changeVersion() { return changeVersion_; }

private:
    static void Changed() { ++changeVersion_; }
    float alpha_ = 1.f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
    static inline std::uint64_t changeVersion_ = 1;
};

}  // namespace lapline::ui
