#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace lapline {

// Rotations as mainstream engines define them (y up, +z forward, +x right; angles in degrees).
class QuaternionMath {
public:
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    // A zero forward gives the identity.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.f, 1.f, 0.f});
    // Applied z, then x, then y.
    static glm::quat Euler(float x, float y, float z);
    static glm::quat Euler(const glm::vec3& d) { return Euler(d.x, d.y, d.z); }
    // Back to degrees, each in [0, 360).
    static glm::vec3 EulerAngles(const glm::quat& q);
    static glm::quat AngleAxis(float degrees, const glm::vec3& axis);
    static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
    static float Angle(const glm::quat& a, const glm::quat& b);
    // Rotates from `from` towards `to` by at most maxDegreesDelta, never past `to`.
    static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
    static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped
};

}  // namespace lapline
