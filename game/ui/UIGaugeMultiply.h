#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace lapline {

class Transform;

// The swinging needle of the victory screen's multiply gauge. While started, the cursor swings
// back and forth between its rest placement and the far end (moveDelta, rotationDelta) on the
// physics step, and the multiplier follows the swing phase through valueMultiplyWithTime. Stopping
// freezes the needle and keeps the multiplier of that phase.
class UIGaugeMultiply : public Behaviour {
    LAPLINE_COMPONENT(UIGaugeMultiply, Behaviour)
public:
    // Authored.
    Ref<Transform> cursor;
    AnimationCurve valueMultiplyWithTime;  // multiplier at the swing phase t in [0, 1]
    glm::vec3 moveDelta{0.f};              // local displacement at the far end
    AnimationCurve moveCurve;              // phase → interpolation factor
    float moveDuration = 0.f;              // one-way seconds of the position swing; <= 0: none
    float moveRotationDuration = 0.f;      // one-way seconds of the rotation swing; <= 0: none
    glm::vec3 rotationDelta{0.f};          // Euler degrees at the far end, relative to the rest

    glm::vec3 p1{0.f}, P2{0.f};
    glm::quat r1{1.f, 0.f, 0.f, 0.f}, R2{1.f, 0.f, 0.f, 0.f};
    float startTime = 0.f, startTimeRotation = 0.f;
    glm::quat resetRot{1.f, 0.f, 0.f, 0.f};

    bool Started() const { return started_; }
    void SetStarted(bool started) { started_ = started; }
    float MultiplierValue() const { return multiplierValue_; }

    // Puts the needle back at rest and measures the swing from there; nothing while it swings.
    void Setup();
    void StartGauge() { started_ = true; }
    void StopGauge() { started_ = false; }

    void Awake() override;
    void OnDisable() override { started_ = false; }
    void FixedUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    bool started_ = false;
    float multiplierValue_ = 0.f;
};

}  // namespace lapline
