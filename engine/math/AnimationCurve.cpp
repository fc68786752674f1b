#include "engine/math/AnimationCurve.h"

#include <algorithm>

namespace lapline {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t1 == t0) return AnimationCurve({{t0, v0, 0.f, 0.f}});
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0.f, 0.f}, {t1, v, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

void AnimationCurve::Sort() {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    Sort();
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.f, 0.f}); }

int AnimationCurve::AddKey(const Keyframe& k) {
    for (auto& e : keys_)
        if (e.time == k.time) return -1;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& e) { return t < e.time; });
    it = keys_.insert(it, k);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& k) {
    if (index < 0 || index >= length()) return -1;
    keys_.erase(keys_.begin() + index);
    int r = AddKey(k);
    return r;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& e) { return x < e.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.f) return k1.value;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

bool AnimationCurve::operator==(const AnimationCurve& o) const {
    if (keys_.size() != o.keys_.size()) return false;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const auto& a = keys_[i];
        const auto& b = o.keys_[i];
        if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
            return false;
    }
    return true;
}

}  // namespace lapline
