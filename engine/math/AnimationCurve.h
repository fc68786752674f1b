#pragma once
#include <vector>

namespace lapline {

// A curve of keys with values and in/out tangents: Hermite between keys, clamped outside them.
class AnimationCurve {
public:
    struct Keyframe {
        float time = 0.f;
        float value = 0.f;
        float inTangent = 0.f;
        float outTangent = 0.f;
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int AddKey(float time, float value);  // index of the new key, -1 when a key has that time
    int AddKey(const Keyframe& k);
    int MoveKey(int index, const Keyframe& k);
    void RemoveKey(int index);
    int length() const { return static_cast<int>(keys_.size()); }
    bool operator==(const AnimationCurve& o) const;

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

}  // namespace lapline
