#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace lapline {
namespace {
// The bits of a float (std::bit_cast is not in every standard library the game is built with).
std::uint32_t FloatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
}  // namespace

namespace {

bool ByTime(const AnimationCurve::Keyframe& a, const AnimationCurve::Keyframe& b) { return a.time < b.time; }

// Keys with a NaN or infinite time cannot be ordered; keeping them would corrupt the sort.
void DropNonFiniteTimes(std::vector<AnimationCurve::Keyframe>& keys) {
    const auto bad = [](const AnimationCurve::Keyframe& k) { return !std::isfinite(k.time); };
    const auto dropped = std::count_if(keys.begin(), keys.end(), bad);
    if (dropped == 0) return;
    keys.erase(std::remove_if(keys.begin(), keys.end(), bad), keys.end());
    Log::Warning("AnimationCurve: dropped " + std::to_string(dropped) + " key(s) with a non-finite time");
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0.f, 0.f}});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) { return Linear(t0, v, t1, v); }

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0.f, 0.f}});
    return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

void AnimationCurve::SortKeys() { std::stable_sort(keys_.begin(), keys_.end(), ByTime); }

int AnimationCurve::IndexOfTime(float time) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].time == time) return static_cast<int>(i);
    return -1;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    DropNonFiniteTimes(keys);
    keys_ = std::move(keys);
    SortKeys();
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.f, 0.f}); }

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) {
        Log::Warning("AnimationCurve: a key needs a finite time");
        return -1;
    }
    if (IndexOfTime(key.time) >= 0) return -1;
    const auto it = keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key, ByTime), key);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    Keyframe moved = key;
    const int clash = IndexOfTime(key.time);
    if ((clash >= 0 && clash != index) || !std::isfinite(key.time)) moved.time = keys_[index].time;
    keys_.erase(keys_.begin() + index);
    const auto it = keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), moved, ByTime), moved);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.f;
    // Written so that a NaN t takes the first branch instead of reading past the keys.
    if (!(t > keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;

    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                       [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    // Tangents are slopes per unit of time; Hermite wants them per unit of the segment parameter.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    if (std::isinf(m0) || std::isinf(m1)) return k0.value;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

bool AnimationCurve::IsConstant(float* value) const {
    if (keys_.empty()) {
        *value = 0.f;
        return true;
    }
    const float v = keys_.front().value;
    if (keys_.size() == 1) {
        *value = v;
        return true;
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const Keyframe& k = keys_[i];
        if (FloatBits(k.value) != FloatBits(v) || k.inTangent != 0.f ||
            k.outTangent != 0.f)
            return false;
        // A span too wide for a float makes the scaled tangents 0 * inf.
        if (i > 0 && !std::isfinite(k.time - keys_[i - 1].time)) return false;
    }
    // Between two such keys Evaluate sums h00*v + h10*0 + h01*v + h11*0, with s in [0, 1]. There
    // h01 = round(3s^2 - 2s^3) = x lies in [0, 1 + ulp] and h00 = round(1 - x), and
    // round(round(1 - x) + x) is exactly 1 for every such x (exact subtraction from 0.5 up, an
    // error under half an ulp of 1 below), so the sum is exactly v when multiplying by v is exact
    // and leaves no subnormal: v = +0 (one of h00, h01 is not negative, so a +0 term keeps the
    // sum +0), or +-2^k with k >= 0. Any other value may come back an ulp off.
    if (FloatBits(v) != 0u) {
        int exponent = 0;
        if (!std::isfinite(v) || std::frexp(std::fabs(v), &exponent) != 0.5f || exponent < 1) return false;
    }
    *value = v;
    return true;
}

bool AnimationCurve::operator==(const AnimationCurve& o) const {
    return std::equal(keys_.begin(), keys_.end(), o.keys_.begin(), o.keys_.end(),
                      [](const Keyframe& a, const Keyframe& b) {
                          return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent &&
                                 a.outTangent == b.outTangent;
                      });
}

}  // namespace lapline
