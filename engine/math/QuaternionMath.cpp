#include "engine/math/QuaternionMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace lapline {
namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.f;
constexpr float kRad2Deg = 180.f / 3.14159265358979f;
float Wrap360(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
}
}  // namespace

glm::quat QuaternionMath::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: pick any perpendicular right.
        r = glm::cross(std::fabs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

glm::quat QuaternionMath::Euler(float x, float y, float z) {
    glm::quat qx = glm::angleAxis(x * kDeg2Rad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(y * kDeg2Rad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(z * kDeg2Rad, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuaternionMath::EulerAngles(const glm::quat& qIn) {
    glm::quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; recover x from m[2][1] (row 1 of the forward column).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

glm::quat QuaternionMath::AngleAxis(float degrees, const glm::vec3& axis) {
    float len = glm::length(axis);
    if (len < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

glm::quat QuaternionMath::FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    glm::vec3 a = from / lf, b = to / lt;
    float c = glm::dot(a, b);
    if (c < -0.999999f) {
        // Opposite: half a turn about any perpendicular axis.
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(3.14159265358979f, glm::normalize(axis));
    }
    glm::vec3 axis = glm::cross(a, b);
    float s = std::sqrt((1.f + c) * 2.f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

float QuaternionMath::Angle(const glm::quat& a, const glm::quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.f);
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

glm::quat QuaternionMath::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    return Slerp(from, to, std::min(1.f, maxDegreesDelta / angle));
}

glm::quat QuaternionMath::Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.f, 1.f)));
}

}  // namespace lapline
