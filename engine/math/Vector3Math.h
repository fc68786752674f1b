#pragma once
#include <algorithm>
#include <cmath>

#include "engine/math/Glm.h"

namespace lapline {

// 3-vector helpers with the semantics of mainstream engines (y up, +z forward, +x right, degrees).
class Vector3Math {
public:
    // Lengths at or below this normalise to the zero vector.
    static constexpr float kEpsilon = 1e-5f;

    static glm::vec3 Zero() { return {0.f, 0.f, 0.f}; }
    static glm::vec3 One() { return {1.f, 1.f, 1.f}; }
    static glm::vec3 Up() { return {0.f, 1.f, 0.f}; }
    static glm::vec3 Forward() { return {0.f, 0.f, 1.f}; }
    static glm::vec3 Right() { return {1.f, 0.f, 0.f}; }

    // Unit vector along v, or the zero vector when |v| <= kEpsilon.
    static glm::vec3 Normalize(const glm::vec3& v);
    static float Magnitude(const glm::vec3& v);
    static float SqrMagnitude(const glm::vec3& v);
    static float Distance(const glm::vec3& a, const glm::vec3& b);
    static float Dot(const glm::vec3& a, const glm::vec3& b);
    static glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b);
    static glm::vec3 Scale(const glm::vec3& a, const glm::vec3& b);  // componentwise product

    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);  // t clamped to [0, 1]
    static glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
    // Moves by at most maxDistanceDelta, landing exactly on target instead of passing it.
    static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
    // Turns current's direction towards target's by at most maxDegreesDelta and moves its length
    // towards target's by at most maxMagnitudeDelta; neither passes target. Opposite vectors turn
    // about world up when they are not vertical, so horizontal directions stay horizontal.
    static glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxDegreesDelta,
                                   float maxMagnitudeDelta);

    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(const glm::vec3& from, const glm::vec3& to);
    // Angle with the sign of the turn about axis (positive: clockwise looking down the axis, so
    // from +z to +x about +y is +90).
    static float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

    // Component of v along onNormal; zero when onNormal is zero.
    static glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
    static glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);
    static glm::vec3 Reflect(const glm::vec3& inDirection, const glm::vec3& inNormal);
    static glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
    // Horizontal perpendicular (-n.z, 0, n.x): a quarter turn to the left of n in the x-z plane.
    static glm::vec3 Perpendicular(const glm::vec3& n);

    // Vector form of Mathf::SmoothDamp: the speed limit applies to the length of the change, and the
    // result stops on target instead of passing it.
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& currentVelocity,
                                float smoothTime, float maxSpeed, float deltaTime);
};

// The small helpers are inline: the cars and the camera call them many times a frame.
inline float Vector3Math::SqrMagnitude(const glm::vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Vector3Math::Magnitude(const glm::vec3& v) { return std::sqrt(SqrMagnitude(v)); }
inline glm::vec3 Vector3Math::Normalize(const glm::vec3& v) {
    const float m = Magnitude(v);
    if (m > kEpsilon) return v / m;
    return Zero();
}
inline float Vector3Math::Distance(const glm::vec3& a, const glm::vec3& b) { return Magnitude(a - b); }
inline float Vector3Math::Dot(const glm::vec3& a, const glm::vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline glm::vec3 Vector3Math::Cross(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline glm::vec3 Vector3Math::Scale(const glm::vec3& a, const glm::vec3& b) { return a * b; }
inline glm::vec3 Vector3Math::LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
inline glm::vec3 Vector3Math::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    const glm::vec3 to = target - current;
    const float sqr = SqrMagnitude(to);
    if (sqr == 0.f || (maxDistanceDelta >= 0.f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + to / std::sqrt(sqr) * maxDistanceDelta;
}
inline glm::vec3 Vector3Math::ClampMagnitude(const glm::vec3& v, float maxLength) {
    const float sqr = SqrMagnitude(v);
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * std::max(0.f, maxLength);
    return v;
}
inline glm::vec3 Vector3Math::Perpendicular(const glm::vec3& n) { return {-n.z, 0.f, n.x}; }

}  // namespace lapline
