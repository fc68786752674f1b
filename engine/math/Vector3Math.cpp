/*
 * Implements the longer 3-vector operations: turning, angles, projection, reflection and damped
 * following. They build on the small inline helpers of the class and keep no state. SmoothDamp
 * instead carries its velocity through a reference, so a caller must pass the same variable on
 * each step of one motion.
 */
#include "engine/math/Vector3Math.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace lapline {

glm::vec3 Vector3Math::Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

namespace {

// Length moved from `from` towards `to` by at most maxDelta.
float MoveLength(float from, float to, float maxDelta) {
    // The step is capped at the remaining difference: 5 towards 2 by at most 1 gives 5 - min(3, 1)
    // = 4.
    const float delta = to - from;
    if (delta > 0.f) return from + std::min(delta, maxDelta);
    return from - std::min(-delta, maxDelta);
}

// The axis must already have length 1, because glm::angleAxis does not normalise it.
glm::vec3 RotateAbout(const glm::vec3& v, const glm::vec3& unitAxis, float radians) {
    return glm::angleAxis(radians, unitAxis) * v;
}

}  // namespace

glm::vec3 Vector3Math::RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxDegreesDelta,
                                     float maxMagnitudeDelta) {
    const float curMag = Magnitude(current);
    const float tgtMag = Magnitude(target);
    // A vector this short has no usable direction to turn, so the move is a straight line.
    if (curMag <= kEpsilon || tgtMag <= kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);

    const glm::vec3 from = current / curMag;
    const glm::vec3 to = target / tgtMag;
    const float dot = Mathf::Clamp(Dot(from, to), -1.f, 1.f);
    // Nearly parallel vectors (within about 0.26 degrees) have a cross product too small to give a
    // reliable axis.
    if (dot > 1.f - kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);

    const float maxRadians = std::max(0.f, maxDegreesDelta) * Mathf::kDeg2Rad;
    glm::vec3 axis;
    float turn;
    if (dot < -1.f + kEpsilon) {
        // Opposite: no preferred plane, so turn about world up unless the vectors are vertical.
        axis = Cross(from, Up());
        if (SqrMagnitude(axis) < 1e-6f) axis = Cross(from, Right());
        // The second cross product yields the axis perpendicular to from that lies nearest to up:
        // for from = +z the first gives -x and this one +y.
        axis = Cross(axis, from);
        axis = glm::normalize(axis);
        turn = std::min(maxRadians, Mathf::kPi);
    } else {
        axis = glm::normalize(Cross(from, to));
        // Capping at the full angle between the directions stops the turn on target.
        turn = std::min(maxRadians, std::acos(dot));
    }
    // Direction and length advance separately: (0, 0, 2) towards (4, 0, 0) by 45 degrees and 1
    // unit gives length 3 along the diagonal, about (2.12, 0, 2.12).
    return RotateAbout(from, axis, turn) * MoveLength(curMag, tgtMag, maxMagnitudeDelta);
}

float Vector3Math::Angle(const glm::vec3& from, const glm::vec3& to) {
    const float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.f;
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.f, 1.f);
    return std::acos(dot) * Mathf::kRad2Deg;
}

float Vector3Math::SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

glm::vec3 Vector3Math::Project(const glm::vec3& v, const glm::vec3& onNormal) {
    const float sqr = SqrMagnitude(onNormal);
    if (sqr < 1e-30f) return Zero();
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (0, 2, 0) gives 8
    // / 4 = 2, so (0, 4, 0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

glm::vec3 Vector3Math::ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    return v - Project(v, planeNormal);
}

glm::vec3 Vector3Math::Reflect(const glm::vec3& inDirection, const glm::vec3& inNormal) {
    // Holds for a unit normal only: (1, -1, 0) off (0, 1, 0) becomes (1, 1, 0).
    return inDirection - 2.f * Dot(inNormal, inDirection) * inNormal;
}

glm::vec3 Vector3Math::SmoothDamp(const glm::vec3& current, const glm::vec3& targetIn, glm::vec3& currentVelocity,
                                  float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // Decay over the step, close to exp(-x): smoothTime 0.2 and deltaTime 0.02 give x = 0.2 and e
    // of about 0.819.
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 originalTo = targetIn;

    glm::vec3 change = current - targetIn;
    const float maxChange = maxSpeed * smoothTime;
    const float sqr = SqrMagnitude(change);
    // Shortening the whole vector keeps its direction, which a limit per component would not.
    if (sqr > maxChange * maxChange) change = change / std::sqrt(sqr) * maxChange;
    const glm::vec3 target = current - change;

    const glm::vec3 temp = (currentVelocity + omega * change) * deltaTime;
    // temp must be computed first, since it needs the velocity from before this update.
    currentVelocity = (currentVelocity - omega * temp) * e;
    glm::vec3 output = target + (change + temp) * e;
    // Reaching or passing the target stops there; starting on it counts as reached.
    if (Dot(originalTo - current, output - originalTo) >= 0.f) {
        output = originalTo;
        currentVelocity = Zero();
    }
    return output;
}

}  // namespace lapline
