/*
 * Gathers per-frame timings and reduces them to percentiles. Probes add seconds to two open totals
 * through Add, EndFrame stores these with the whole frame's time and zeroes them, and each report
 * function hands Over a small reader for the value it wants. The state is static and has no lock,
 * so probes, EndFrame and reports belong on one thread.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lapline {

void FrameStats::Enable(bool on) {
    enabled_ = on;
    // An hour of frames at 60 a second without growing.
    if (on) frames_.reserve(216000);
}

// Sums rather than sets, so several physics steps in one frame add up. The part's number is its
// index in open_, and EndFrame relies on the same order.
void FrameStats::Add(Part part, double seconds) { open_[static_cast<int>(part)] += seconds; }

void FrameStats::EndFrame(double seconds) {
    frames_.push_back({open_[0], open_[1], seconds});
    open_[0] = open_[1] = 0.0;
}

void FrameStats::Reset() {
    frames_.clear();
    open_[0] = open_[1] = 0.0;
}

FrameStats::Percentiles FrameStats::Over(double (*value)(const Frame&)) {
    Percentiles out;
    if (frames_.empty()) return out;
    std::vector<double> ms;
    ms.reserve(frames_.size());
    // The floor at zero matters for logic, a difference that can dip below zero when the parts add
    // up to more than the whole.
    for (const Frame& f : frames_) ms.push_back(1000.0 * std::max(0.0, value(f)));
    std::sort(ms.begin(), ms.end());
    // Nearest rank: the smallest value with at least p of the frames at or below it.
    auto rank = [&ms](double p) {
        // With 25 frames, p = 0.90 gives ceil(22.5) = 23, so the result is ms[22].
        const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(ms.size())));
        return ms[std::clamp<std::size_t>(k, 1, ms.size()) - 1];
    };
    out.p50 = rank(0.50);
    out.p90 = rank(0.90);
    out.p99 = rank(0.99);
    out.max = ms.back();
    return out;
}

FrameStats::Percentiles FrameStats::Logic() {
    return Over([](const Frame& f) { return f.whole - f.physics - f.render; });
}

FrameStats::Percentiles FrameStats::Of(Part part) {
    if (part == Part::Physics) return Over([](const Frame& f) { return f.physics; });
    return Over([](const Frame& f) { return f.render; });
}

FrameStats::Percentiles FrameStats::Whole() {
    return Over([](const Frame& f) { return f.whole; });
}

// Each of the four rows copies and sorts the stored frames anew, so the cost grows with the length
// of the run.
std::string FrameStats::Report() {
    std::string out = "frame times over " + std::to_string(frames_.size()) + " frames (ms):\n";
    out += "  part        p50      p90      p99      max\n";
    auto line = [&out](const char* name, const Percentiles& p) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "  %-8s %7.3f  %7.3f  %7.3f  %7.3f\n", name, p.p50, p.p90, p.p99, p.max);
        out += buf;
    };
    line("logic", Logic());
    line("physics", Of(Part::Physics));
    line("render", Of(Part::Render));
    line("frame", Whole());
    return out;
}

}  // namespace lapline
