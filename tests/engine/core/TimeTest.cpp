#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace lapline;

namespace {
// Counts the fixed steps the scene sees.
class FixedCounter : public Behaviour {
    LAPLINE_COMPONENT(FixedCounter, Behaviour)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
    // Starts the clocks at `seconds`, as if the game had been running that long.
    static void StartAt(double seconds) {
        Time::State& t = Time::Mutable();
        t.time = t.unscaledTime = t.fixedTime = seconds;
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.f / 60.f);
    }
    Scene scene{"time"};
    Engine engine{scene};
};
}  // namespace

// After days of play the clocks still advance by each frame and do not drift: at 2^19 s a float
// sum of 1/60 s steps stops moving, and after 9 hours it is already percent off.
TEST_F(TimeTest, ClocksKeepAdvancingAndDoNotDriftAfterDaysOfPlay) {
    auto* counter = GameObject::Create("c", &scene)->AddComponent<FixedCounter>();
    for (const double start : {0., 9. * 3600., 524288., 8. * 86400., 30. * 86400.}) {
        SCOPED_TRACE(start);
        StartAt(start);
        const int stepsBefore = counter->steps;
        Play(3600);  // one minute
        // Only the rounding of the 1/60 s frame delta itself remains (a few microseconds a minute).
        EXPECT_NEAR(Time::timeAsDouble() - start, 60., 1e-5);
        EXPECT_NEAR(static_cast<double>(Time::time()) - start, 60., std::max(1e-4, start * 1e-7) + 1e-5)
            << "the float reading is the clock rounded, not a clock of its own";
        EXPECT_NEAR(static_cast<double>(Time::unscaledTime()) - start, 60., std::max(1e-4, start * 1e-7) + 1e-5);
        EXPECT_NEAR(counter->steps - stepsBefore, 3000, 1) << "fixed steps of 0.02 s go on at their rate";
        const float before = Time::time();
        Play(60);
        EXPECT_GT(Time::time(), before) << "a second later the reading has moved";
    }
}

// The time scale applies to the game clock only, in double precision too.
TEST_F(TimeTest, ScaledClockAdvancesAtItsScaleLate) {
    StartAt(600000.);
    Time::SetTimeScale(0.5f);
    Play(7200);
    EXPECT_NEAR(Time::timeAsDouble(), 600060., 1e-5);
    EXPECT_NEAR(Time::Mutable().unscaledTime, 600120., 1e-5);
}
