/*
 * Checks the timing of coroutines run by an engine and the rules for changing an event's listeners
 * while it is being invoked. The coroutine tests drive a Waiter through a fixture whose frames
 * have a fixed length, so the number of frames decides which waits have ended. The event tests
 * need no engine: their listeners write to a local list, and its contents show who was called and
 * in what order.
 */
#include <gtest/gtest.h>
#include <array>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace lapline;

namespace {
class Waiter : public Behaviour {
    LAPLINE_COMPONENT(Waiter, Behaviour)
public:
    int scaledDone = 0, realDone = 0, steps = 0, nestedDone = 0;
    Coroutine Scaled(float s) { co_await WaitForSeconds(s); ++scaledDone; }
    Coroutine Real(float s) { co_await WaitForSecondsRealtime(s); ++realDone; }
    Coroutine Frames() {
        for (;;) {
            ++steps;
            co_await WaitForNextFrame();
        }
    }
    // Needs two frames to finish. Outer awaits it, so its own count can rise only after both.
    Coroutine Inner() { co_await WaitForNextFrame(); co_await WaitForNextFrame(); }
    Coroutine Outer() { co_await Inner(); ++nestedDone; }
};
LAPLINE_REGISTER_COMPONENT(Waiter)

struct Fixture {
    // Time is shared by the whole process, and one test sets its scale to 0. Resetting it here
    // keeps that from reaching the next test.
    Fixture() { Time::Reset(); }
    Scene scene;
    Engine engine{scene};
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
};
}  // namespace

TEST(Coroutine, ScaledWaitFreezesAtTimeScaleZeroRealWaitDoesNot) {
    Fixture f;
    auto* w = GameObject::Create("w", &f.scene)->AddComponent<Waiter>();
    Time::SetTimeScale(0.f);
    w->StartCoroutine(w->Scaled(0.5f));
    w->StartCoroutine(w->Real(0.5f));
    // Ten frames of 0.1 s make about 1 s of real time, enough for the 0.5 s real wait, while the
    // scaled wait has gained nothing.
    f.Frames(10);
    EXPECT_EQ(w->scaledDone, 0);
    EXPECT_EQ(w->realDone, 1);
    Time::SetTimeScale(1.f);
    // Six frames give about 0.6 s of scaled time, past the full 0.5 s still left to wait.
    f.Frames(6);
    EXPECT_EQ(w->scaledDone, 1);
}

TEST(Coroutine, RunsToFirstWaitAtOnceAndStopsWhenOwnerDeactivates) {
    Fixture f;
    GameObject* go = GameObject::Create("w", &f.scene);
    auto* w = go->AddComponent<Waiter>();
    w->StartCoroutine(w->Frames());
    // The start itself takes the first step, up to the first wait. Three frames then add one each,
    // which gives 4.
    EXPECT_EQ(w->steps, 1);
    f.Frames(3);
    EXPECT_EQ(w->steps, 4);
    go->SetActive(false);
    go->SetActive(true);
    f.Frames(3);
    EXPECT_EQ(w->steps, 4) << "deactivation ends the routine";
    w->StartCoroutine(w->Frames());
    Scene::DestroyImmediate(go);
    f.Frames(2);  // must not resume into a destroyed owner
}

TEST(Coroutine, NestedRoutineRunsToItsEndFirst) {
    Fixture f;
    auto* w = GameObject::Create("w", &f.scene)->AddComponent<Waiter>();
    // Starting runs into Inner's first wait. The first frame reaches its second wait; the second
    // frame ends Inner, and Outer goes on within that same frame.
    w->StartCoroutine(w->Outer());
    f.Frames(1);
    EXPECT_EQ(w->nestedDone, 0);
    f.Frames(1);
    EXPECT_EQ(w->nestedDone, 1);
}

TEST(Event, SubscriptionOrderAndChangesDuringACall) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the listeners because the first lambda captures it by reference, before
    // the second subscription has given it its value.
    Event<int>::Id second = 0;
    e += [&](int v) {
        calls.push_back("first" + std::to_string(v));
        e.Unsubscribe(second);                            // removed before its turn: not called
        e += [&](int) { calls.push_back("late"); };       // added during the call: not called now
    };
    second = e += [&](int) { calls.push_back("second"); };
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
    calls.clear();
    // The first listener now unsubscribes an id that is already gone, which must do nothing. It
    // also adds another late listener, but only the one added by the first call is due, so "late"
    // appears once.
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "late"}));
    Event<int> copy = e;
    EXPECT_EQ(copy.Count(), 0u) << "a copy does not take the listeners";
}

TEST(Event, AListenerThatGrowsTheListDuringItsCallKeepsItsStateAndCanRemoveItself) {
    Event<> e;
    std::vector<std::string> calls;
    Event<>::Id self = 0;
    // Captures too big for std::function's small buffer: the listener lives on its own, and the
    // list growing under it (many subscriptions from inside its call) must not move it.
    const std::string name = "a listener with a name long enough to live on the heap";
    const std::array<int, 8> numbers{1, 2, 3, 4, 5, 6, 7, 8};
    self = e += [&, name, numbers] {
        for (int i = 0; i < 64; ++i) e += [&] { calls.push_back("added"); };
        // The listener goes on to read its captured name and numbers after this, so removing it
        // must not destroy its closure until the call has returned.
        e.Unsubscribe(self);
        calls.push_back(name + " " + std::to_string(numbers[7]));
    };
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{name + " 8"}));
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls.size(), 64u) << "removed during its call, not called again; the ones it added are";
    EXPECT_EQ(e.Count(), 64u);
}
