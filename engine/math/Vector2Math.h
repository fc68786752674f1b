#pragma once
#include "engine/math/Glm.h"

namespace lapline {

// 2-vector helpers matching Vector3Math (screen and UI positions, x-z plane coordinates).
class Vector2Math {
public:
    static constexpr float kEpsilon = 1e-5f;

    // Unit vector along v, or the zero vector when |v| <= kEpsilon.
    static glm::vec2 Normalize(const glm::vec2& v);
    static float Magnitude(const glm::vec2& v);
    static float SqrMagnitude(const glm::vec2& v);
    static float Distance(const glm::vec2& a, const glm::vec2& b);
    static float Dot(const glm::vec2& a, const glm::vec2& b);
    static glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);  // t clamped to [0, 1]
    static glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t);
    static glm::vec2 MoveTowards(const glm::vec2& current, const glm::vec2& target, float maxDistanceDelta);
    static glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength);
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(const glm::vec2& from, const glm::vec2& to);
    // Positive when `to` is counter-clockwise from `from` (x right, y up).
    static float SignedAngle(const glm::vec2& from, const glm::vec2& to);
};

}  // namespace lapline
