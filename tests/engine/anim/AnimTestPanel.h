#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

namespace lapline {

// A UI-like panel for animator tests: an animated "alpha" and "tint", and methods that animation
// events may call, declared beside its fields as real components do.
class AnimTestPanel : public Behaviour {
    LAPLINE_COMPONENT(AnimTestPanel, Behaviour)
public:
    float alpha = 1.f;
    Color tint = Color::White();
    int disableCalls = 0;
    std::vector<std::string> calls;

    void SetAlpha(float a) { alpha = a < 0.f ? 0.f : (a > 1.f ? 1.f : a); }

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("alpha", alpha);
        v.Method("DisableNow", [this] {
            ++disableCalls;
            calls.push_back("DisableNow");
            gameObject()->SetActive(false);
        });
        v.Method("Ping", [this] { calls.push_back("Ping"); });
    }
};

}  // namespace lapline
