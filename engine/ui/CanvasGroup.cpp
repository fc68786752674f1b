/*
 * Combines the group settings found on an object and its ancestors into one state, and counts
 * changes so that users of that state know when to ask again. The setters and a field read bump
 * the shared counter; Effective computes its answer from scratch and caches nothing.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/anim/AnimatedProperties.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace lapline::ui {

void CanvasGroup::Fields(FieldVisitor& v) {
    v("alpha", alpha_);
    v("interactable", interactable_);
    v("blocksRaycasts", blocksRaycasts_);
    v("ignoreParentGroups", ignoreParentGroups_);
    // Reading writes the members directly, past the setters, so the clamp and the version bump are
    // repeated here.
    if (v.IsReading()) {
        alpha_ = std::clamp(alpha_, 0.f, 1.f);
        Changed();
    }
}

void CanvasGroup::SetAlpha(float a) {
    a = std::clamp(a, 0.f, 1.f);
    if (a == alpha_) return;
    alpha_ = a;
    Changed();
}
void CanvasGroup::SetInteractable(bool v) {
    if (v == interactable_) return;
    interactable_ = v;
    Changed();
}
void CanvasGroup::SetBlocksRaycasts(bool v) {
    if (v == blocksRaycasts_) return;
    blocksRaycasts_ = v;
    Changed();
}
void CanvasGroup::SetIgnoreParentGroups(bool v) {
    if (v == ignoreParentGroups_) return;
    ignoreParentGroups_ = v;
    Changed();
}

CanvasGroup::State CanvasGroup::Effective(const GameObject* go) {
    State s;
    for (const GameObject* g = go; g; g = g->parent()) {
        bool stop = false;
        // The components walked in place: asked whenever the tree has changed, it allocates nothing.
        for (const auto& component : g->components()) {
            const auto* group = component->IsDestroyed() ? nullptr : dynamic_cast<const CanvasGroup*>(component.get());
            if (!group) continue;
            // Nested alphas of 0.5 and 0.5 give 0.25, while a single false anywhere on the walk
            // turns its flag off.
            s.alpha *= group->alpha_;
            s.interactable = s.interactable && group->interactable_;
            s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts_;
            stop = stop || group->ignoreParentGroups_;
        }
        // Tested after the inner loop, so the groups on the stopping object itself still count.
        if (stop) break;
    }
    return s;
}

LAPLINE_REGISTER_COMPONENT(CanvasGroup)

namespace {
// Going through SetAlpha means a held pose does not bump the version.
[[maybe_unused]] const bool kAlpha = AnimatedProperties::RegisterFloat<CanvasGroup>(
    "alpha", [](CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float a) { g.SetAlpha(a); });
}  // namespace

}  // namespace lapline::ui
