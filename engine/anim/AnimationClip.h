#pragma once
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"

namespace lapline {

// A call made when a clip's time passes `time`: the method `functionName` that components of the
// animator's object declare in their Fields() (v.Method("DisableNow", ...)).
struct AnimationEvent {
    float time = 0.f;
    std::string functionName;
};

// Curves over time for some of the controller's bindings, and events.
struct AnimationClip {
    struct Curve {
        int binding = 0;  // index in AnimatorController::bindings()
        AnimationCurve curve;
        // Set when loading: the curve gives `value` at every time (AnimationCurve::IsConstant).
        bool constant = false;
        float value = 0.f;
    };
    std::string name;
    float length = 0.f;  // seconds
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<AnimationEvent> events;  // sorted by time
    bool constant = false;  // every curve is constant: the clip writes the same at any time
};

}  // namespace lapline
