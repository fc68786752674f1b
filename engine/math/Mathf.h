#pragma once
#include <limits>

namespace lapline {

// Scalar helpers with the semantics game code expects from mainstream engines (angles in degrees).
class Mathf {
public:
    static constexpr float kPi = 3.14159265358979323846f;
    static constexpr float kDeg2Rad = kPi / 180.f;
    static constexpr float kRad2Deg = 180.f / kPi;
    // The smallest positive float, as mainstream engines define their epsilon: a test against it
    // is a test against zero. Use Approximately for tolerant comparisons.
    static constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value);

    // a + (b - a) * t with t clamped to [0, 1].
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // (value - a) / (b - a) clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    // Like Lerp, along the shortest way round the circle.
    static float LerpAngle(float a, float b, float t);

    // Moves by at most maxDelta without passing target (a negative maxDelta moves away).
    static float MoveTowards(float current, float target, float maxDelta);
    // MoveTowards for angles: goes the short way round and lands exactly on target.
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Shortest signed difference target - current, in (-180, 180].
    static float DeltaAngle(float current, float target);

    // t wrapped into [0, length); 0 when length <= 0.
    static float Repeat(float t, float length);
    // Runs from 0 up to length and back down to 0, with period 2 * length; 0 when length <= 0.
    static float PingPong(float t, float length);

    // Hermite ease between from and to, t clamped to [0, 1].
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring towards target that reaches it in about smoothTime seconds, moving
    // at most maxSpeed and never passing target. currentVelocity is carried between calls.
    // A deltaTime <= 0 leaves current and currentVelocity unchanged.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);

    // Equal within a relative tolerance of 1e-6 (with a tiny absolute floor near zero).
    static bool Approximately(float a, float b);
    // 1 for values >= 0 (zero included), -1 otherwise.
    static float Sign(float f);
};

}  // namespace lapline
