#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/FiniteStateMachine.h"
#include "game/core/GameStateType.h"

namespace lapline {
namespace {

// A machine over three game states whose callbacks write to a shared journal. Frames advance the
// clocks the way the frame loop does: game time by delta × time scale, real time by delta.
class FiniteStateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Record(a, "A");
        Record(b, "B");
        Record(c, "C");
    }
    void TearDown() override { Time::Reset(); }

    void Record(GameStateType& s, const std::string& name) {
        s.startAction = [this, name] { journal.push_back(name + ".enter"); };
        s.updateAction = [this, name] { journal.push_back(name + ".update"); };
        s.leaveAction = [this, name] { journal.push_back(name + ".leave"); };
    }

    static void Frame(float delta) {
        auto& t = Time::Mutable();
        t.time += delta * t.timeScale;
        t.unscaledTime += delta;
        t.deltaTime = delta * t.timeScale;
        t.unscaledDeltaTime = delta;
        ++t.frameCount;
    }

    using Lines = std::vector<std::string>;
    FiniteStateMachine<GameStateType> fsm;
    GameStateType a, b, c;
    Lines journal;
};

TEST_F(FiniteStateMachineTest, DoesNothingWithoutAStateAndIgnoresANullState) {
    fsm.Update();
    fsm.SetState(nullptr);
    EXPECT_EQ(fsm.CurrentState(), nullptr);

    fsm.SetState(&a);
    fsm.SetState(nullptr);
    EXPECT_EQ(fsm.CurrentState(), &a);
    EXPECT_EQ(journal, (Lines{"A.enter"}));
}

TEST_F(FiniteStateMachineTest, SettingTheCurrentStateAgainLeavesReentersAndRestartsItsDuration) {
    Frame(1.f);
    fsm.SetState(&a);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 0.5f);

    fsm.SetState(&a);
    EXPECT_EQ(journal, (Lines{"A.enter", "A.leave", "A.enter"}));
    EXPECT_EQ(fsm.CurrentState(), &a);
    EXPECT_EQ(fsm.GetCurrentStateDuration(), 0.f);
}

TEST_F(FiniteStateMachineTest, AutomaticTransitionFiresWhenTheDurationReachesMaxDurationExactly) {
    a.SetAutoTransition(&b, 0.5f);
    Frame(1.f);
    fsm.SetState(&a);

    Frame(0.25f);
    fsm.Update();
    EXPECT_EQ(fsm.CurrentState(), &a);

    Frame(0.25f);  // game clock 1.5, entered at 1.0: exactly 0.5 (both values are exact floats)
    ASSERT_EQ(fsm.GetCurrentStateDuration(), 0.5f);
    fsm.Update();
    EXPECT_EQ(fsm.CurrentState(), &b);
    EXPECT_EQ(fsm.GetCurrentStateDuration(), 0.f);
}

TEST_F(FiniteStateMachineTest, ZeroMaxDurationLeavesAtTheFirstUpdateAfterOneUpdateCallback) {
    a.SetAutoTransition(&b, 0.f);
    b.SetAutoTransition(&c, 0.f);
    fsm.SetState(&a);
    fsm.Update();

    // One automatic transition per step: b is due at once but waits for the next step.
    EXPECT_EQ(fsm.CurrentState(), &b);
    EXPECT_EQ(journal, (Lines{"A.enter", "A.update", "A.leave", "B.enter"}));

    fsm.Update();
    EXPECT_EQ(fsm.CurrentState(), &c);
}

TEST_F(FiniteStateMachineTest, TransitionTestOfAStepAppliesToTheStateTheUpdateCallbackSwitchedTo) {
    a.SetAutoTransition(&c, 1.f);
    fsm.SetState(&a);
    Frame(2.f);  // a is long overdue

    // b is not due yet: neither a's transition nor b's may fire.
    b.SetAutoTransition(&c, 0.5f);
    a.updateAction = [this] { fsm.SetState(&b); };
    fsm.Update();
    EXPECT_EQ(fsm.CurrentState(), &b);

    // b due at once (duration 0 >= 0): it fires within the same step.
    b.SetAutoTransition(&c, 0.f);
    fsm.SetState(&a);
    fsm.Update();
    EXPECT_EQ(fsm.CurrentState(), &c);
}

TEST_F(FiniteStateMachineTest, SetStateFromAnEnterCallbackTakesEffectAtOnceNestedInTheFirst) {
    fsm.SetState(&c);
    a.startAction = [this] {
        journal.push_back("A.enter");
        fsm.SetState(&b);
        journal.push_back("A.enter done");
    };
    journal.clear();
    fsm.SetState(&a);

    EXPECT_EQ(fsm.CurrentState(), &b);
    EXPECT_EQ(journal, (Lines{"C.leave", "A.enter", "A.leave", "B.enter", "A.enter done"}));
}

TEST_F(FiniteStateMachineTest, DurationsFreezeWhileTheTimeScaleIsZero) {
    a.SetAutoTransition(&b, 1.f);
    Frame(0.1f);
    fsm.SetState(&a);
    Frame(0.5f);

    Time::SetTimeScale(0.f);
    for (int i = 0; i < 120; ++i) {
        Frame(1.f / 60.f);
        fsm.Update();
    }
    EXPECT_EQ(fsm.CurrentState(), &a);
    EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 0.5f);

    Time::SetTimeScale(1.f);
    Frame(0.5f);
    fsm.Update();
    EXPECT_EQ(fsm.CurrentState(), &b);
}

TEST_F(FiniteStateMachineTest, SetStateFromALeaveCallbackIsRefusedInsteadOfRecursing) {
    fsm.SetState(&a);
    a.leaveAction = [this] {
        journal.push_back("A.leave");
        fsm.SetState(&c);
    };
    LogCapture log;
    fsm.SetState(&b);

    EXPECT_EQ(fsm.CurrentState(), &b);
    EXPECT_EQ(journal, (Lines{"A.enter", "A.leave", "B.enter"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace lapline
