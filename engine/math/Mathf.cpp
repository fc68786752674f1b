#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace lapline {

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) { return Clamp(value, 0.f, 1.f); }

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) return 0.f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.f);
    if (delta > 180.f) delta -= 360.f;
    return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

float Mathf::Repeat(float t, float length) {
    // A zero or negative period has no meaningful wrap; 0 keeps callers away from NaN.
    if (!(length > 0.f)) return 0.f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (t slightly below a multiple); keep the range half-open.
    if (r >= length) r = 0.f;
    return Clamp(r, 0.f, length);
}

float Mathf::PingPong(float t, float length) {
    if (!(length > 0.f)) return 0.f;
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime > 0.f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // Padé approximation of exp(-x), accurate for the small steps of a frame.
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Reaching or passing the target stops there. Starting on the target counts as reached, so a
    // leftover velocity cannot carry the value away from it.
    const float toTarget = originalTo - current;
    const float past = output - originalTo;
    if ((toTarget > 0.f && past >= 0.f) || (toTarget < 0.f && past <= 0.f) || toTarget == 0.f) {
        output = originalTo;
        currentVelocity = 0.f;
    }
    return output;
}

bool Mathf::Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.f);
}

float Mathf::Sign(float f) { return f >= 0.f ? 1.f : -1.f; }

}  // namespace lapline
