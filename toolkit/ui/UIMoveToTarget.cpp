/*
 * Runs a timed flight as a coroutine, started from Start, OnEnable or a direct call. Each run
 * waits, takes its start point and offset once, then places the rectangle every frame from the
 * elapsed share of the duration. It finishes by raising the event and optionally releasing the
 * object.
 */
#include "toolkit/ui/UIMoveToTarget.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/base/ComponentsUtils.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIMoveToTarget);

void UIMoveToTarget::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("target", target);
    v("initialDelay", initialDelay);
    v("animDuration", animDuration);
    v("xCurve", xCurve);
    v("yCurve", yCurve);
    v("autoStart", autoStart);
    v("destroyOnEnd", destroyOnEnd);
    v.Method("StartMove", [this] { StartMove(); });
}

void UIMoveToTarget::Start() {
    rectTransform = ComponentsUtils::GetRequiredComponent<ui::RectTransform>(*this);
    if (autoStart) StartMove();
}

void UIMoveToTarget::OnEnable() { StartMove(); }

void UIMoveToTarget::StartMove() { StartCoroutine(Move()); }

Coroutine UIMoveToTarget::Move() {
    co_await WaitForEndOfFrame();
    co_await WaitForSeconds(initialDelay);
    // A move started when the object is first switched on runs before Start has taken the
    // rectangle.
    if (!rectTransform) rectTransform = ComponentsUtils::GetRequiredComponent<ui::RectTransform>(*this);
    ui::RectTransform* rect = rectTransform.get();
    float remaining = animDuration;
    // A duration of 0 skips the flight, and with it the division by animDuration, and goes
    // straight to onMoveDone.
    if (rect && remaining > 0.f) {
        const glm::vec2 start = rect->anchoredPosition();
        glm::vec2 delta(0.f);
        if (ui::RectTransform* to = target.get()) {
            // Measured once after the delay, so a target that moves during the flight is not
            // followed.
            delta = glm::vec2(to->transform()->localPosition()) - start;
        } else {
            Log::Warning("UIMoveToTarget on " + gameObject()->name() + " has no target: it stays where it is");
        }
        while (remaining > 0.f) {
            remaining -= Time::deltaTime();
            // With animDuration 2 and a frame of 0.5 s, the first step leaves 1.5 and gives t =
            // 0.25.
            const float t = 1.f - remaining / animDuration;
            // The rectangle may be destroyed between two frames, so the handle is tested before
            // the raw pointer is used.
            if (rectTransform) {
                rect->SetAnchoredPosition({start.x + xCurve.Evaluate(t) * delta.x, start.y + yCurve.Evaluate(t) * delta.y});
            }
            co_await WaitForEndOfFrame();
        }
    }
    // Raised before the release, so handlers run while the object is not yet back in its pool.
    onMoveDone.Invoke();
    if (destroyOnEnd) PoolsManager::ReleaseObject(gameObject());
}

}  // namespace lapline
