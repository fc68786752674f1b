/*
 * Turns pointer, focus and interactable flags into one visible state, shown as a tint and a scale.
 * Each event or setter changes its flags and calls ApplyState, which acts on a change of state and
 * moves a running release spring forward. Update calls it too, so the spring advances and a change
 * in the groups above is picked up without an event. The rest scale is captured when a resize
 * begins and forgotten once it has been restored.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace lapline::ui {

void Selectable::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("interactable", interactable_);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("pressedScale", pressedScale);
    v("punchDuration", punchDuration);
    v("highlightedColor", highlightedColor);
    v("highlightedScale", highlightedScale);
    if (v.IsReading()) shownValid_ = false;
}

void Selectable::Awake() {
    if (!targetGraphic.IsSet()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    shownValid_ = false;
    groupsVersion_ = 0;
    ApplyState(true);
}

// Update no longer runs while disabled, so the rest scale is put back at once. Otherwise the
// object would stay shrunken, and that size would be captured as its rest scale at the next press.
void Selectable::OnDisable() {
    pressed_ = inside_ = focused_ = false;
    if (restScaleKnown_) transform()->SetLocalScale(restScale_);
    restScaleKnown_ = false;
    punchStart_ = -1.f;
}

void Selectable::SetInteractable(bool v) {
    if (v == interactable_) return;
    interactable_ = v;
    // Dropping the press means that turning the control on again under a held finger does not show
    // it pressed.
    if (!v) pressed_ = false;
    ApplyState(false);
}

void Selectable::SetFocused(bool v) {
    if (v == focused_) return;
    focused_ = v;
    ApplyState(false);
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    // The groups above change rarely: their verdict is kept until any group or the tree changes.
    const std::uint64_t version = CanvasGroup::changeVersion() * 1000003u + GameObject::HierarchyVersion();
    if (version != groupsVersion_) {
        auto* self = const_cast<Selectable*>(this);
        self->groupsInteractable_ = CanvasGroup::Effective(gameObject()).interactable;
        self->groupsVersion_ = version;
    }
    return groupsInteractable_;
}

// The order is the priority: disabled hides a press, and a press hides the focus.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (isPressed()) return State::Pressed;
    return focused_ ? State::Highlighted : State::Normal;
}

void Selectable::Update() { ApplyState(false); }

void Selectable::ApplyState(bool instant) {
    const State state = currentState();
    Transform* t = transform();
    if (!shownValid_ || state != shown_) {
        if (Graphic* g = targetGraphic.get()) {
            g->SetCrossFadeColor(state == State::Disabled ? disabledColor
                                 : state == State::Pressed   ? pressedColor
                                 : state == State::Highlighted ? highlightedColor
                                                               : normalColor);
        }
        const float k = state == State::Pressed ? pressedScale : state == State::Highlighted ? highlightedScale : 1.f;
        if (k != 1.f) {
            // Pressed (or focused): resize from the rest size (kept from before, when a spring is
            // still going).
            if (!restScaleKnown_) {
                // Captured only when unknown. A press during the spring would otherwise take a
                // size in between, say 0.95, as the rest scale, and the object would drift with
                // repeated taps.
                restScale_ = t->localScale();
                restScaleKnown_ = true;
            }
            t->SetLocalScale(restScale_ * glm::vec3(k, k, 1.f));
            springFrom_ = k;
            punchStart_ = -1.f;
        } else if (restScaleKnown_ && punchStart_ < 0.f) {
            // Released: spring back to the rest size.
            if (instant) {
                t->SetLocalScale(restScale_);
                restScaleKnown_ = false;
            } else {
                // The start time is set only when no spring is running, so a change between two
                // unscaled states, such as normal to disabled, does not restart it.
                punchStart_ = Time::unscaledTime();
            }
        }
        shown_ = state;
        shownValid_ = true;
    }
    if (punchStart_ >= 0.f) {
        // A duration of zero or less counts as finished, which avoids the division and restores
        // the rest scale in this same call.
        const float u = punchDuration > 0.f ? (Time::unscaledTime() - punchStart_) / punchDuration : 1.f;
        if (u >= 1.f) {
            t->SetLocalScale(restScale_);
            punchStart_ = -1.f;
            restScaleKnown_ = false;
        } else {
            // From the pressed (or focused) size back to rest through one small overshoot.
            const float k = 1.f + (springFrom_ - 1.f) * std::cos(u * glm::pi<float>() * 1.5f) * (1.f - u);
            // From 0.92 the factor reaches 1 at a third of the duration, peaks near 1.027 around
            // two thirds, and settles at exactly 1.
            t->SetLocalScale(restScale_ * glm::vec3(k, k, 1.f));
        }
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = inside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    // pressed_ stays set, so sliding back over the control shows it pressed again until the
    // pointer is lifted.
    inside_ = false;
    ApplyState(false);
}

LAPLINE_REGISTER_COMPONENT(Selectable)

}  // namespace lapline::ui
