/*
 * Swings a cursor between two placements and derives a multiplier from the swing phase. Awake
 * records the rest rotation, Setup fixes both end placements and the time origins, and FixedUpdate
 * works from them while started_ is set. Clearing started_ leaves the cursor and the multiplier as
 * the last step set them.
 */
#include "game/ui/UIGaugeMultiply.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/QuaternionMath.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/GameObject.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIGaugeMultiply);

void UIGaugeMultiply::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("cursor", cursor);
    v("valueMultiplyWithTime", valueMultiplyWithTime);
    v("moveDelta", moveDelta);
    v("moveCurve", moveCurve);
    v("moveDuration", moveDuration);
    v("moveRotationDuration", moveRotationDuration);
    v("rotationDelta", rotationDelta);
    v.Method("StartGauge", [this] { StartGauge(); });
    v.Method("StopGauge", [this] { StopGauge(); });
}

void UIGaugeMultiply::Awake() {
    if (Transform* c = cursor.get()) resetRot = c->localRotation();
}

void UIGaugeMultiply::Setup() {
    if (started_) return;
    Transform* c = cursor.get();
    // A needle on a screen just switched on has not been laid out yet: its rest position is the
    // one its rectangle's anchors give, not the Transform's until then.
    if (auto* rect = c ? c->gameObject()->GetComponent<ui::RectTransform>() : nullptr) rect->ForceUpdate();
    // The rotation Awake captured is restored first, so a needle stopped at a tilt does not shift
    // r1 and R2.
    if (c) c->SetLocalRotation(resetRot);
    started_ = false;
    startTime = startTimeRotation = Time::time();
    p1 = c ? c->localPosition() : glm::vec3(0.f);
    r1 = resetRot;
    P2 = p1 + moveDelta;
    R2 = r1 * QuaternionMath::Euler(rotationDelta);
}

void UIGaugeMultiply::FixedUpdate() {
    if (!started_) return;
    Transform* c = cursor.get();
    const float now = Time::time();
    if (moveDuration > 0.f) {
        // PingPong folds the elapsed time into a rise and a fall: with moveDuration 2, 3 seconds
        // give 1, so t is 0.5 on the way back.
        const float t = Mathf::PingPong(now - startTime, moveDuration) / moveDuration;
        const float f = std::clamp(moveCurve.Evaluate(t), 0.f, 1.f);
        if (c) c->SetLocalPosition(p1 + (P2 - p1) * f);
        multiplierValue_ = valueMultiplyWithTime.Evaluate(t);
    }
    if (moveRotationDuration > 0.f) {
        const float t2 = Mathf::PingPong(now - startTimeRotation, moveRotationDuration) / moveRotationDuration;
        const float f = std::clamp(moveCurve.Evaluate(t2), 0.f, 1.f);
        // A weighted sum of two quaternions is not of unit length, so it is normalized before it
        // serves as a rotation.
        if (c) c->SetLocalRotation(glm::normalize(r1 * (1.f - f) + R2 * f));
        // When both swings run, this phase replaces the multiplier set by the position swing.
        multiplierValue_ = valueMultiplyWithTime.Evaluate(t2);
    }
}

}  // namespace lapline
