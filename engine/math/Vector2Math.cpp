/*
 * Implements the 2-vector helpers as stateless functions in which lengths, distances and angles
 * all build on SqrMagnitude. Functions that divide by a length test it first, so zero vectors give
 * a defined result instead of NaN.
 */
#include "engine/math/Vector2Math.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace lapline {

glm::vec2 Vector2Math::Normalize(const glm::vec2& v) {
    const float m = Magnitude(v);
    if (m > kEpsilon) return v / m;
    return {0.f, 0.f};
}

float Vector2Math::Magnitude(const glm::vec2& v) { return std::sqrt(SqrMagnitude(v)); }

float Vector2Math::SqrMagnitude(const glm::vec2& v) { return v.x * v.x + v.y * v.y; }

float Vector2Math::Distance(const glm::vec2& a, const glm::vec2& b) { return Magnitude(a - b); }

float Vector2Math::Dot(const glm::vec2& a, const glm::vec2& b) { return a.x * b.x + a.y * b.y; }

glm::vec2 Vector2Math::Lerp(const glm::vec2& a, const glm::vec2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::vec2 Vector2Math::LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }

glm::vec2 Vector2Math::MoveTowards(const glm::vec2& current, const glm::vec2& target, float maxDistanceDelta) {
    const glm::vec2 to = target - current;
    const float sqr = SqrMagnitude(to);
    // The zero test also protects the division below. Squaring would hide the sign of a negative
    // step, hence the separate check; such a step moves away from target.
    if (sqr == 0.f || (maxDistanceDelta >= 0.f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + to / std::sqrt(sqr) * maxDistanceDelta;
}

glm::vec2 Vector2Math::ClampMagnitude(const glm::vec2& v, float maxLength) {
    const float sqr = SqrMagnitude(v);
    // The root is taken only when the vector is too long: (3, 4) limited to 2 has 25 > 4 and
    // becomes (1.2, 1.6).
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * std::max(0.f, maxLength);
    return v;
}

float Vector2Math::Angle(const glm::vec2& from, const glm::vec2& to) {
    const float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.f;
    // Rounding can push the ratio just past 1, where acos returns NaN.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.f, 1.f);
    return std::acos(dot) * Mathf::kRad2Deg;
}

float Vector2Math::SignedAngle(const glm::vec2& from, const glm::vec2& to) {
    // The 2D cross product gives the side: (1, 0) to (0, 1) yields 1, so +90. Sign maps 0 to 1, so
    // exactly opposite vectors give +180.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

}  // namespace lapline
