#pragma once
#include <cstdint>

namespace lapline {

// The running clocks are kept in double precision: a float sum of frame deltas stops advancing at
// 2^19 s (about six days) and drifts long before. Components read them as floats.
struct TimeState {
    double time = 0.;
    double unscaledTime = 0.;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.;
    float timeScale = 1.f;
    double accumulator = 0.;
    std::int64_t frameCount = 0;
    bool inFixed = false;
    int targetFrameRate = -1;
};

// The engine's clocks. Written by the frame loop only; read by everyone.
// Inside FixedUpdate, deltaTime reads the fixed delta.
class Time {
public:
    static float time() { return static_cast<float>(s.time); }                  // scaled game time at frame start
    static float unscaledTime() { return static_cast<float>(s.unscaledTime); }  // real time at frame start
    static double timeAsDouble() { return s.time; }  // the same, for spans measured over days
    static float deltaTime() { return s.inFixed ? s.fixedDeltaTime : s.deltaTime; }
    static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(s.fixedTime); }
    static float timeScale() { return s.timeScale; }
    static void SetTimeScale(float scale) { s.timeScale = scale < 0.f ? 0.f : scale; }
    static std::int64_t frameCount() { return s.frameCount; }
    static bool inFixedTimeStep() { return s.inFixed; }
    static int targetFrameRate() { return s.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s.targetFrameRate = fps; }

    // Most fixed steps run in one frame; the rest of the backlog is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 8;

    // Frame-loop access (and tests that drive time by hand).
    using State = TimeState;
    static State& Mutable() { return s; }
    static void Reset() { s = State{}; }

private:
    static inline State s{};
};

}  // namespace lapline
