#include "engine/math/QuaternionMath.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3Math.h"

namespace lapline {
namespace {

float Wrap360(float degrees) {
    float d = Mathf::Repeat(degrees, 360.f);
    // Values a hair below 360 are 0 to anyone reading them back.
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d + 0.f;  // no -0
}

}  // namespace

glm::quat QuaternionMath::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = Vector3Math::Normalize(forward);
    if (f == Vector3Math::Zero()) return Identity();
    glm::vec3 r = Vector3Math::Cross(up, f);
    if (Vector3Math::SqrMagnitude(r) < 1e-12f) return FromToRotation(Vector3Math::Forward(), f);
    r = glm::normalize(r);
    const glm::vec3 u = Vector3Math::Cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));  // columns: right, up, forward
}

glm::quat QuaternionMath::Euler(float x, float y, float z) {
    const glm::quat qx = glm::angleAxis(x * Mathf::kDeg2Rad, glm::vec3(1.f, 0.f, 0.f));
    const glm::quat qy = glm::angleAxis(y * Mathf::kDeg2Rad, glm::vec3(0.f, 1.f, 0.f));
    const glm::quat qz = glm::angleAxis(z * Mathf::kDeg2Rad, glm::vec3(0.f, 0.f, 1.f));
    return qy * qx * qz;
}

glm::vec3 QuaternionMath::EulerAngles(const glm::quat& q) {
    // With M = Ry * Rx * Rz the forward column is (cos x sin y, -sin x, cos x cos y) and the up row
    // starts (cos x sin z, cos x cos z): x, y and z follow (glm indexes m[column][row]).
    const glm::mat3 m = glm::mat3_cast(Normalize(q));
    const float sx = Mathf::Clamp(-m[2][1], -1.f, 1.f);
    // atan2 instead of asin: asin loses most of its precision next to +-90 degrees.
    const float x = std::atan2(sx, std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]));
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: y and z turn about the same axis; put the whole turn in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * Mathf::kRad2Deg), Wrap360(y * Mathf::kRad2Deg), Wrap360(z * Mathf::kRad2Deg)};
}

glm::quat QuaternionMath::AngleAxis(float degrees, const glm::vec3& axis) {
    const glm::vec3 n = Vector3Math::Normalize(axis);
    if (n == Vector3Math::Zero()) return Identity();
    return glm::angleAxis(degrees * Mathf::kDeg2Rad, n);
}

glm::quat QuaternionMath::FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = Vector3Math::Normalize(from);
    const glm::vec3 b = Vector3Math::Normalize(to);
    if (a == Vector3Math::Zero() || b == Vector3Math::Zero()) return Identity();
    const float c = Vector3Math::Dot(a, b);
    if (c < -0.999999f) {
        // Opposite: half a turn about any perpendicular, preferring world up.
        glm::vec3 axis = Vector3Math::Cross(a, Vector3Math::Up());
        if (Vector3Math::SqrMagnitude(axis) < 1e-6f) axis = Vector3Math::Cross(a, Vector3Math::Right());
        axis = glm::normalize(Vector3Math::Cross(axis, a));
        return glm::angleAxis(Mathf::kPi, axis);
    }
    const glm::vec3 axis = Vector3Math::Cross(a, b);
    const float s = std::sqrt((1.f + c) * 2.f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

float QuaternionMath::Angle(const glm::quat& a, const glm::quat& b) { return AngleOfUnits(Normalize(a), Normalize(b)); }

glm::quat QuaternionMath::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    // Angle and Slerp would each normalise both ends: done once here, with the same results.
    const glm::quat a = Normalize(from), b = Normalize(to);
    const float angle = AngleOfUnits(a, b);
    if (angle == 0.f || maxDegreesDelta >= angle) return to;
    return SlerpOfUnits(a, b, Mathf::Clamp01(maxDegreesDelta / angle));
}

glm::quat QuaternionMath::Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::quat QuaternionMath::SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpOfUnits(Normalize(a), Normalize(b), t);
}

float QuaternionMath::AngleOfUnits(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(std::fabs(Dot(a, b)), 1.f);
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * Mathf::kRad2Deg;
}

glm::quat QuaternionMath::SlerpOfUnits(const glm::quat& a, const glm::quat& b, float t) {
    // glm::slerp flips b when the dot is negative, so it always takes the short way.
    return Normalize(glm::slerp(a, b, t));
}

glm::quat QuaternionMath::Lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Mathf::Clamp01(t);
    const glm::quat end = Dot(a, b) < 0.f ? -b : b;
    return Normalize(glm::quat(a.w + (end.w - a.w) * t, a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t,
                               a.z + (end.z - a.z) * t));
}

}  // namespace lapline
