#pragma once
#include <cmath>

#include "engine/math/Glm.h"

namespace lapline {

// Rotations as mainstream engines define them: y up, +z forward, +x right, angles in degrees.
// A positive turn about +y takes +z to +x.
class QuaternionMath {
public:
    static glm::quat Identity() { return {1.f, 0.f, 0.f, 0.f}; }

    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible; the
    // identity looks along +z. A zero forward gives the identity; a forward along `up` gives the
    // shortest turn from +z to it.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.f, 1.f, 0.f});
    // Rotation by z degrees about z, then x about x, then y about y (q = qy * qx * qz).
    static glm::quat Euler(float x, float y, float z);
    static glm::quat Euler(const glm::vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles of q in degrees, each in [0, 360). With x at +-90 (gimbal lock) z is 0.
    static glm::vec3 EulerAngles(const glm::quat& q);
    // Turn of `degrees` about axis; a zero axis gives the identity.
    static glm::quat AngleAxis(float degrees, const glm::vec3& axis);
    // Shortest rotation taking the direction of `from` to that of `to`; identity for a zero vector.
    static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(const glm::quat& a, const glm::quat& b);
    static float Dot(const glm::quat& a, const glm::quat& b);
    // Turns from `from` towards `to` by at most maxDegreesDelta, never past `to`; a negative delta
    // does not move.
    static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
    // Spherical interpolation the short way round; Slerp clamps t to [0, 1].
    static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
    static glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
    // Normalised componentwise blend the short way round, t clamped to [0, 1].
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);

    static glm::quat Normalize(const glm::quat& q);
    static glm::quat Inverse(const glm::quat& q);
    // a * b: b is applied first, then a.
    static glm::quat Multiply(const glm::quat& a, const glm::quat& b) { return a * b; }
    static glm::vec3 Rotate(const glm::quat& q, const glm::vec3& v) { return q * v; }

private:
    // Angle and SlerpUnclamped of rotations already normalised.
    static float AngleOfUnits(const glm::quat& a, const glm::quat& b);
    static glm::quat SlerpOfUnits(const glm::quat& a, const glm::quat& b, float t);
};

// The small helpers are inline: the cars and the camera call them many times a frame.
inline float QuaternionMath::Dot(const glm::quat& a, const glm::quat& b) { return glm::dot(a, b); }
inline glm::quat QuaternionMath::Normalize(const glm::quat& q) {
    const float len = std::sqrt(Dot(q, q));
    if (!(len > 1e-12f)) return Identity();
    return q / len;
}
inline glm::quat QuaternionMath::Inverse(const glm::quat& q) {
    const float sqr = Dot(q, q);
    if (!(sqr > 1e-24f)) return Identity();
    return glm::conjugate(q) / sqr;
}

}  // namespace lapline
