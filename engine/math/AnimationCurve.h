#pragma once
#include <vector>

namespace lapline {

// A curve of keys with values and in/out tangents: cubic Hermite between neighbouring keys,
// the first/last value outside them. Keys are always sorted by time.
class AnimationCurve {
public:
    struct Keyframe {
        float time = 0.f;
        float value = 0.f;
        float inTangent = 0.f;   // slope (value per unit of time) arriving at the key
        float outTangent = 0.f;  // slope leaving the key; an infinite tangent holds the value (a step)
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);
    // Flat tangents at both ends: smooth start and stop; a single key when t0 == t1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // 0 for an empty curve, the key's value for one key.
    float Evaluate(float t) const;
    // True when Evaluate returns exactly `*value` (the same bits) at every time: one key, or keys
    // that all hold the same value with flat tangents where the cubic's rounding provably gives
    // that value back (0, or a whole power of two, as in weights that are on or off).
    bool IsConstant(float* value) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Replaces every key; keys with a non-finite time are dropped with a warning.
    void SetKeys(std::vector<Keyframe> keys);
    // Inserts a key with flat tangents in time order; returns its index, or -1 (nothing added)
    // when a key already has that time or the time is not finite.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces the key at index with `key` and returns its new index. When another key already has
    // key.time, the moved key keeps its old time rather than replacing or losing either key.
    // An index out of range does nothing and returns -1.
    int MoveKey(int index, const Keyframe& key);
    // An index out of range does nothing.
    void RemoveKey(int index);
    int length() const { return static_cast<int>(keys_.size()); }

    bool operator==(const AnimationCurve& o) const;

private:
    void SortKeys();
    int IndexOfTime(float time) const;  // -1 when no key has exactly that time

    std::vector<Keyframe> keys_;
};

}  // namespace lapline
