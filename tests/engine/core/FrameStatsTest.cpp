#include <gtest/gtest.h>

#include "engine/core/FrameStats.h"

namespace lapline {
namespace {

// Percentiles by nearest rank over closed frames; logic is what physics and drawing leave of a
// frame; probes only count while stats are on.
TEST(FrameStatsTest, PercentilesOfEachPartOverTheRun) {
    FrameStats::Reset();
    FrameStats::Enable(true);
    for (int i = 1; i <= 100; ++i) {
        FrameStats::Add(FrameStats::Part::Physics, 0.001 * i);  // i ms
        FrameStats::Add(FrameStats::Part::Render, 0.002);
        FrameStats::Add(FrameStats::Part::Render, 0.001);       // several probes add up
        FrameStats::EndFrame(0.001 * i + 0.003 + 0.0005);
    }
    EXPECT_EQ(FrameStats::FrameCount(), 100u);
    const FrameStats::Percentiles physics = FrameStats::Of(FrameStats::Part::Physics);
    EXPECT_NEAR(physics.p50, 50.0, 1e-9);
    EXPECT_NEAR(physics.p90, 90.0, 1e-9);
    EXPECT_NEAR(physics.p99, 99.0, 1e-9);
    EXPECT_NEAR(physics.max, 100.0, 1e-9);
    EXPECT_NEAR(FrameStats::Of(FrameStats::Part::Render).max, 3.0, 1e-9);
    EXPECT_NEAR(FrameStats::Logic().p50, 0.5, 1e-6);
    EXPECT_NEAR(FrameStats::Whole().p99, 102.5, 1e-6);
    const std::string report = FrameStats::Report();
    for (const char* part : {"logic", "physics", "render", "frame"}) EXPECT_NE(report.find(part), std::string::npos);

    FrameStats::Enable(false);
    { const FrameStats::Scope ignored(FrameStats::Part::Physics); }
    FrameStats::EndFrame(0.0);
    EXPECT_EQ(FrameStats::Of(FrameStats::Part::Physics).max, 100.0);  // the off probe added nothing
    FrameStats::Reset();
    EXPECT_EQ(FrameStats::FrameCount(), 0u);
    EXPECT_EQ(FrameStats::Whole().max, 0.0);
}

}  // namespace
}  // namespace lapline
