#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace lapline {

// Frame times of a run, for `lapline --stats`: per frame, the time of the physics steps, of the
// drawing and of the whole frame; logic is the rest (input, updates, coroutines, late updates).
// The physics and render systems time themselves; the loop that drives the engine closes each
// frame. Off by default: then each probe is one test of a flag.
class FrameStats {
public:
    enum class Part { Physics = 0, Render = 1 };
    struct Percentiles {
        double p50 = 0.0, p90 = 0.0, p99 = 0.0, max = 0.0;  // milliseconds
    };

    static void Enable(bool on);
    static bool enabled() { return enabled_; }
    // Adds to the open frame.
    static void Add(Part part, double seconds);
    // Closes the open frame, which lasted `seconds` in all.
    static void EndFrame(double seconds);
    static std::size_t FrameCount() { return frames_.size(); }
    // Over the closed frames (nearest rank); all zero without frames.
    static Percentiles Logic();
    static Percentiles Of(Part part);
    static Percentiles Whole();
    // A table of the four, one line each, in milliseconds.
    static std::string Report();
    static void Reset();

    // Times its own lifetime into `part` (while stats are on).
    class Scope {
    public:
        explicit Scope(Part part) : part_(part), on_(enabled_) {
            if (on_) start_ = std::chrono::steady_clock::now();
        }
        ~Scope() {
            if (on_) Add(part_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Part part_;
        bool on_;
        std::chrono::steady_clock::time_point start_;
    };

private:
    struct Frame {
        double physics, render, whole;
    };
    static Percentiles Over(double (*value)(const Frame&));

    static inline bool enabled_ = false;
    static inline double open_[2] = {0.0, 0.0};
    static inline std::vector<Frame> frames_;
};

}  // namespace lapline
