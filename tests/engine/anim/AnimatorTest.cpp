/*
 * Plays small controllers written as JSON on one object and checks states, values and events frame
 * by frame. The fixture builds the object with a panel and an Animator; a test calls Use to
 * install a controller, sets parameters, then calls Frames to advance the engine in steps of 0.125
 * s. State() and X() read back the results, while the panel records the methods that clip events
 * call. At normal time scale a frame tests transitions first and then advances the playing state,
 * so a state entered without a fade is already 0.125 s old when that frame ends. The expected
 * numbers below depend on that order.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnimTestPanel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace lapline;

namespace {

// Frames of 1/8 s, a step that adds up exactly in floats.
constexpr float kDt = 0.125f;

class AnimatorTest : public ::testing::Test {
protected:
    // The clock is static and would carry over from the previous test, so it is reset before the
    // object exists. googletest builds a new fixture for each test, which gives each one its own
    // scene and engine.
    void SetUp() override {
        Time::Reset();
        go = GameObject::Create("panel", &scene);
        panel = go->AddComponent<AnimTestPanel>();
        animator = go->AddComponent<Animator>();
    }
    // Installs a controller, also in place of an earlier one, which starts the animator over. A
    // failed ASSERT here leaves this helper but not the calling test.
    void Use(const char* json) {
        ContentErrors errors;
        animator->controller = AnimatorController::FromJson(Json::parse(json), "test.json", errors);
        ASSERT_TRUE(animator->controller) << (errors.errors.empty() ? "" : errors.errors[0]);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // Names the current state, which during a cross-fade is still the one being left; the state
    // being entered is read with GetNextAnimatorStateInfo.
    std::string State() const { return animator->GetCurrentAnimatorStateInfo().name; }
    float X() const { return go->transform()->localPosition().x; }

    // The engine holds on to this scene, so the scene is declared first: it is then built before
    // the engine and destroyed after it.
    Scene scene{"anim"};
    Engine engine{scene};
    GameObject* go = nullptr;
    AnimTestPanel* panel = nullptr;
    Animator* animator = nullptr;
};

// Idle --Go--> Pulse (x from 0 to 1 in 0.5 s) --exit time 1--> Idle.
constexpr const char* kPulse = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Other", "type": "bool"}],
  "clips": [{"name": "Pulse", "curves": [{"property": "localPosition.x", "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]]}]}],
  "states": [
    {"name": "Idle", "transitions": [{"to": "Pulse", "conditions": [{"parameter": "Go", "mode": "if"}]}]},
    {"name": "Pulse", "clip": "Pulse", "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]}
  ]})";

// Counts how often Pulse is entered after one press, made once by name and once by hash.
TEST_F(AnimatorTest, ATriggerFiresItsTransitionOnceAndIsConsumed) {
    Use(kPulse);
    Frames(2);
    EXPECT_EQ(State(), "Idle");
    animator->SetTrigger("Go");
    animator->SetTrigger(Animator::StringToHash("Go"));  // set twice: still one press
    int entries = 0;
    std::string last = State();
    // 40 frames are 5 s, many times the 0.5 s pulse, so a trigger that stayed set would show up as
    // further entries.
    for (int f = 0; f < 40; ++f) {
        Frames(1);
        // Counts the change into Pulse and not the frames spent in it, since a single pulse is
        // seen over several frames.
        if (State() == "Pulse" && last != "Pulse") ++entries;
        last = State();
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(animator->GetBool("Go")) << "the transition consumed the trigger";
    EXPECT_FLOAT_EQ(X(), 1.f) << "Idle animates nothing, so x keeps the end of the pulse";
}

// A trigger that no transition of the current state tests waits until one does.
TEST_F(AnimatorTest, ATriggerWaitsForAStateThatTestsIt) {
    Use(kPulse);
    animator->SetTrigger("Go");
    // This frame takes the first trigger and leaves Pulse at 0.125 s.
    Frames(1);
    ASSERT_EQ(State(), "Pulse");
    animator->SetTrigger("Go");  // Pulse has no transition on Go
    Frames(2);
    EXPECT_EQ(State(), "Pulse");
    // GetBool reads a trigger without consuming it, so it can show that the press is still
    // waiting.
    EXPECT_TRUE(animator->GetBool("Go"));
    Frames(4);  // the pulse ends, Idle takes the waiting trigger at once
    EXPECT_EQ(State(), "Pulse");
    // Pulse is also the expected state before these four frames, so the cleared trigger is what
    // proves that this is a second pulse.
    EXPECT_FALSE(animator->GetBool("Go"));
    animator->ResetTrigger("Go");
    // 1.25 s is enough for the second pulse to end, and with no trigger left Idle stays.
    Frames(10);
    EXPECT_EQ(State(), "Idle");
}

// A tests an exit time alone, while B tests the same exit time together with a condition; neither
// part may be enough by itself in B.
TEST_F(AnimatorTest, ExitTimeWaitsForTheNormalizedTimeAndForTheConditions) {
    Use(R"({
      "parameters": [{"name": "Ready", "type": "bool"}],
      "clips": [{"name": "One", "length": 1, "curves": [{"property": "localPosition.y", "curve": [[0, 0]]}]}],
      "states": [
        {"name": "A", "clip": "One", "transitions": [{"to": "B", "hasExitTime": true, "exitTime": 0.5}]},
        {"name": "B", "clip": "One", "transitions": [
          {"to": "C", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Ready", "mode": "if"}]}]},
        {"name": "C"}
      ]})");
    // Four frames are 0.5 s of a 1 s clip, so the exit time is reached exactly. Transitions were
    // tested before this frame advanced the clip, which is why A is still current.
    Frames(4);
    EXPECT_EQ(State(), "A");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    Frames(1);  // the next frame leaves A, which has played half of its clip
    EXPECT_EQ(State(), "B");
    animator->SetBool("Ready", true);
    // B was entered in the previous frame and is already at 0.125 s; three more frames bring it to
    // 0.5.
    Frames(3);  // B at 0.5
    EXPECT_EQ(State(), "B") << "the condition holds, the exit time was not reached";
    Frames(1);
    EXPECT_EQ(State(), "C");
}

// A cross-fade moves each value from the state being left to the one entered; a value only the
// entered state animates starts from where it was.
TEST_F(AnimatorTest, BlendCrossFadesValuesOverTheDuration) {
    // Both clips hold constant values, so any change seen comes from the fade. Near does not
    // animate alpha, which therefore starts to fade from the panel's own value of 1.
    Use(R"({
      "parameters": [{"name": "Far", "type": "bool"}],
      "clips": [
        {"name": "Near", "length": 1, "loop": true, "curves": [{"property": "localPosition.x", "curve": [[0, 0]]}]},
        {"name": "Far", "length": 1, "loop": true, "curves": [
          {"property": "localPosition.x", "curve": [[0, 10]]},
          {"component": "AnimTestPanel", "property": "alpha", "curve": [[0, 0]]}]}
      ],
      "states": [
        {"name": "Near", "clip": "Near",
         "transitions": [{"to": "Far", "duration": 0.5, "conditions": [{"parameter": "Far", "mode": "if"}]}]},
        {"name": "Far", "clip": "Far"}
      ]})");
    Frames(2);
    animator->SetBool("Far", true);
    std::vector<float> xs, alphas;
    for (int f = 0; f < 5; ++f) {
        // A frame adds 0.125 / 0.5 = 0.25 to the weight of Far. x goes from 0 towards 10 in steps
        // of 2.5, and alpha from 1 towards 0 in steps of 0.25.
        Frames(1);
        if (f == 0) {
            EXPECT_TRUE(animator->IsInTransition());
            EXPECT_EQ(State(), "Near");
            EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "Far");
        }
        xs.push_back(X());
        alphas.push_back(panel->alpha);
    }
    // The steps are exact in binary floats, so the lists can be compared without a tolerance. The
    // fifth value shows that the result holds once the fade is over.
    EXPECT_EQ(xs, (std::vector<float>{2.5f, 5.f, 7.5f, 10.f, 10.f}));
    EXPECT_EQ(alphas, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.f, 0.f}));
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(State(), "Far");
}

// Shown --Hide--> Hiding (alpha 1 → 0 in 0.25 s, then the panel's DisableNow); Show from any state.
constexpr const char* kMenu = R"({
  "parameters": [{"name": "Show", "type": "trigger"}, {"name": "Hide", "type": "trigger"}],
  "clips": [
    {"name": "Shown", "curves": [{"component": "AnimTestPanel", "property": "alpha", "curve": [[0, 1]]}]},
    {"name": "Hiding", "curves": [{"component": "AnimTestPanel", "property": "alpha", "curve": [[0, 1, -4, -4], [0.25, 0, -4, -4]]}],
     "events": [{"time": 0.25, "function": "DisableNow"}]}
  ],
  "states": [
    {"name": "Shown", "clip": "Shown", "transitions": [{"to": "Hiding", "conditions": [{"parameter": "Hide", "mode": "if"}]}]},
    {"name": "Hiding", "clip": "Hiding"}
  ],
  "anyState": [{"to": "Shown", "duration": 0.5, "conditions": [{"parameter": "Show", "mode": "if"}]}]
})";

TEST_F(AnimatorTest, AnimationEventCallsTheDeclaredMethodOnce) {
    Use(kMenu);
    // Lets Shown write its alpha of 1 before the hide begins.
    Frames(1);
    animator->SetTrigger("Hide");
    // The transition has no duration, so Hiding is entered at once and plays 0.125 s: 1 - 4 *
    // 0.125 = 0.5.
    Frames(1);
    ASSERT_EQ(State(), "Hiding");
    EXPECT_EQ(panel->disableCalls, 0);
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
    // Reaches the event exactly at the end of the clip. DisableNow deactivates the object from
    // inside the animator's own update, so the animator has to cope with being switched off while
    // it delivers an event.
    Frames(1);  // 0.25 s into Hiding
    EXPECT_EQ(panel->disableCalls, 1);
    EXPECT_FLOAT_EQ(panel->alpha, 0.f) << "the last values are written before the event runs";
    EXPECT_FALSE(go->activeSelf());
    // The object is inactive, so these frames must neither play on nor deliver the event again.
    Frames(10);
    EXPECT_EQ(panel->disableCalls, 1);

    // Deactivation put the animator back to its default state: showing again plays from there.
    go->SetActive(true);
    // Read before any frame has run: the default state is in place as soon as the object is active
    // again.
    EXPECT_EQ(State(), "Shown");
    // 0.5 s is twice the length of Hiding, so a hide that resumed would have called DisableNow
    // again by now.
    Frames(4);
    EXPECT_EQ(panel->disableCalls, 1);
    EXPECT_FLOAT_EQ(panel->alpha, 1.f);
}

// A show that interrupts a hide fades the hide out without running its ending step.
TEST_F(AnimatorTest, TheStateBeingLeftCallsNoEvents) {
    Use(kMenu);
    Frames(1);
    animator->SetTrigger("Hide");
    // Stops one frame short of the event at 0.25 s, so the time of the event is passed while the
    // fade to Shown is running.
    Frames(1);  // 0.125 s into Hiding
    animator->SetTrigger("Show");
    // 1 s covers the 0.5 s fade and leaves time to spare, so the checks see the settled state.
    Frames(8);
    EXPECT_EQ(panel->disableCalls, 0);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(State(), "Shown");
    EXPECT_FLOAT_EQ(panel->alpha, 1.f);
}

TEST_F(AnimatorTest, EventsOfALoopingClipRunOncePerCycle) {
    Use(R"({
      "clips": [{"name": "Beat", "length": 0.5, "loop": true, "events": [{"time": 0, "function": "Ping"}]}],
      "states": [{"name": "Beat", "clip": "Beat"}]})");
    // An event at time 0 runs on entering the clip as well as at each wrap. The eighth frame lands
    // exactly on 1.0 s, and that start of a cycle belongs to this frame and not to the next.
    Frames(8);  // 1 s: cycles start at 0 and 0.5, and the third at 1.0
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"Ping", "Ping", "Ping"}));
}

TEST_F(AnimatorTest, AnAnimatorThatIsOffDoesNothing) {
    Use(kMenu);
    // The first way to be off: the object is inactive while the component stays enabled.
    go->SetActive(false);
    animator->SetTrigger("Hide");
    // A value that neither clip ends on, so a write by the animator would show.
    panel->alpha = 0.3f;
    Frames(10);
    EXPECT_FLOAT_EQ(panel->alpha, 0.3f);
    EXPECT_EQ(panel->disableCalls, 0);
    EXPECT_TRUE(animator->GetBool("Hide")) << "parameters set meanwhile are kept";

    // The component is disabled before the object is activated, so there is no moment in which the
    // animator could run. This is the second way to be off.
    animator->SetEnabled(false);
    go->SetActive(true);
    Frames(10);
    EXPECT_FLOAT_EQ(panel->alpha, 0.3f);
    // The state can be asked for although no frame has played yet; the answer is the default
    // state.
    EXPECT_EQ(State(), "Shown");

    animator->SetEnabled(true);
    Frames(1);  // the kept trigger is taken from the default state at once
    EXPECT_EQ(State(), "Hiding");
    // One frame into Hiding: 1 - 4 * 0.125 = 0.5. Had Shown played a frame first, alpha would be
    // 1.
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
}

// Changes the update mode halfway through a pulse to compare the two clocks on the same clip.
TEST_F(AnimatorTest, UnscaledTimeKeepsPlayingWhileTheGameIsPaused) {
    Use(kPulse);
    Time::SetTimeScale(0.f);
    animator->SetTrigger("Go");
    // Scaled time adds 0 per frame, so Pulse is entered but stays at its first key, where x is 0.
    Frames(2);
    EXPECT_EQ(State(), "Pulse") << "transitions are still taken at time scale 0";
    EXPECT_FLOAT_EQ(X(), 0.f);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    // Two unscaled frames play 0.25 s of the curve, which rises by 2 per second: x = 0.5.
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 0.5f);
}

// Every kind of target: a child's position, rotation and scale, a child's active flag, a
// registered float and a colour channel.
TEST_F(AnimatorTest, DrivesEveryKindOfProperty) {
    // The curve paths start below the animator's object and name children by their names, so these
    // names and this nesting must match "arm" and "arm/hand" in the clip.
    GameObject* arm = GameObject::Create("arm", go->transform());
    GameObject* hand = GameObject::Create("hand", arm->transform());
    // Gives x an angle that the clip leaves alone. The animator drives y and must write the
    // rotation without losing it.
    arm->transform()->SetLocalEulerAngles({10.f, 0.f, 0.f});
    Use(R"({
      "clips": [{"name": "All", "length": 1, "curves": [
        {"path": "arm", "property": "localEulerAngles.y", "curve": [[0, 0, 120, 120], [1, 120, 120, 120]]},
        {"path": "arm", "property": "localScale.z", "curve": [[0, 2]]},
        {"path": "arm/hand", "property": "localPosition.z", "curve": [[0, -3]]},
        {"path": "arm/hand", "property": "active", "curve": [[0, 1, 0, 0], [0.5, 1, 0, 0], [0.51, 0, 0, 0]]},
        {"component": "AnimTestPanel", "property": "tint.g", "curve": [[0, 0.25]]},
        {"component": "AnimTestPanel", "property": "alpha", "curve": [[0, 7]]}
      ]}],
      "states": [{"name": "All", "clip": "All"}]})");
    // At 0.75 s the angle is 0.75 * 120 = 90 degrees, and the active curve is past its drop to 0
    // at 0.51 s, so the hand is switched off.
    Frames(6);  // 0.75 s
    const glm::vec3 e = arm->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 10.f, 1e-3f) << "angles the clip does not animate stay";
    EXPECT_NEAR(e.y, 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(arm->transform()->localScale().z, 2.f);
    EXPECT_FLOAT_EQ(hand->transform()->localPosition().z, -3.f);
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FLOAT_EQ(panel->tint.g, 0.25f);
    // Just the green channel is animated; red keeps the 1 of the panel's white tint.
    EXPECT_FLOAT_EQ(panel->tint.r, 1.f);
    // The curve asks for 7. SetAlpha clamps that to 1, whereas a direct write to the field would
    // leave 7.
    EXPECT_FLOAT_EQ(panel->alpha, 1.f) << "values go through the component's own setter";
}

TEST_F(AnimatorTest, MissingTargetsAreSkippedWithAWarning) {
    // Opened before the controller is set, so the warnings are caught whether they come at that
    // point or in the first frame.
    LogCapture log;
    Use(R"({
      "clips": [{"name": "C", "length": 1, "curves": [
        {"path": "nobody", "property": "localPosition.x", "curve": [[0, 5]]},
        {"component": "Camera", "property": "fieldOfView", "curve": [[0, 5]]},
        {"property": "localPosition.y", "curve": [[0, 5]]}]}],
      "states": [{"name": "C", "clip": "C"}]})");
    // Two frames, so that a warning repeated per frame would raise the count below above 2.
    Frames(2);
    // A curve after the two broken ones still runs, so a missing target costs no more than its own
    // curve.
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 5.f);
    EXPECT_TRUE(log.Contains("Animator on \"panel\": no object at \"nobody\"; that curve is skipped"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2) << "once each, not every frame";
}

// Covers reading and writing by name and by hash, starting values, and calls that fit no
// parameter.
TEST_F(AnimatorTest, ParametersByNameAndHashInAuthoredOrder) {
    Use(R"({"parameters": [
      {"name": "Speed", "type": "float", "defaultFloat": 1.5},
      {"name": "Count", "type": "int", "defaultInt": 3},
      {"name": "On", "type": "bool", "defaultBool": true},
      {"name": "Go", "type": "trigger"}]})");
    // Set before the parameters are first read, because that is when starting values are applied.
    // Count is an int, so it takes the 7 and ignores the other values of its entry.
    animator->parameterValues = {{"Count", false, 7, 0.f}, {"Nope", true, 0, 0.f}};
    LogCapture log;
    const auto& p = animator->parameters();
    ASSERT_EQ(animator->parameterCount(), 4);
    EXPECT_EQ(p[0].name, "Speed");
    EXPECT_EQ(p[3].type, AnimatorControllerParameterType::Trigger);
    EXPECT_EQ(p[1].nameHash, Animator::StringToHash("Count"));
    // The hash is case-sensitive, so names that differ in case are different parameters.
    EXPECT_NE(Animator::StringToHash("Count"), Animator::StringToHash("count"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);
    EXPECT_EQ(animator->GetInteger("Count"), 7) << "the animator's own starting value wins";
    EXPECT_TRUE(log.Contains("Animator on \"panel\": no parameter \"Nope\" for its starting value"));
    EXPECT_TRUE(animator->GetBool(Animator::StringToHash("On")));

    animator->SetInteger(Animator::StringToHash("Count"), 9);
    animator->SetFloat("Speed", -2.f);
    EXPECT_EQ(animator->GetInteger("Count"), 9);
    EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("Speed")), -2.f);

    // Drops the warning about "Nope", so the count below covers just the three calls that follow.
    log.Clear();
    animator->SetBool("Speed", true);  // a float
    animator->SetTrigger("Missing");
    // A hash that none of the four parameters has, which must be reported like an unknown name.
    animator->SetTrigger(12345);
    // A setter of the wrong type warns and leaves the value as it was.
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), -2.f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("Animator on \"panel\": parameter \"Speed\" is a float, not a bool"));
    EXPECT_TRUE(log.Contains("Animator on \"panel\": no parameter \"Missing\""));

    // Leaving the hierarchy resets the parameters to their starting values.
    go->SetActive(false);
    // Count goes back to 7, the animator's own starting value, and not to the 3 authored in the
    // controller. Neither reset needs a frame.
    EXPECT_EQ(animator->GetInteger("Count"), 7);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);
}

TEST_F(AnimatorTest, IntAndFloatConditions) {
    Use(R"({
      "parameters": [{"name": "N", "type": "int"}, {"name": "F", "type": "float"}],
      "states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "N", "mode": "equals", "threshold": 2},
                                                               {"parameter": "F", "mode": "greater", "threshold": 0.5}]}]},
        {"name": "B", "transitions": [{"to": "A", "conditions": [{"parameter": "N", "mode": "notEqual", "threshold": 2}]},
                                      {"to": "C", "conditions": [{"parameter": "F", "mode": "less", "threshold": 0}]}]},
        {"name": "C"}
      ]})");
    // N meets its condition, but F is still 0 and not greater than 0.5, so A stays.
    animator->SetInteger("N", 2);
    Frames(2);
    EXPECT_EQ(State(), "A") << "all conditions must hold";
    animator->SetFloat("F", 0.75f);
    // Once B is current neither of its transitions holds: N equals 2, and F at 0.75 is not below
    // 0.
    Frames(1);
    EXPECT_EQ(State(), "B");
    animator->SetFloat("F", -1.f);
    // The first transition of B still fails, so the second is tested and taken.
    Frames(1);
    EXPECT_EQ(State(), "C");
}

}  // namespace

// A clip played to its end holds its last values: they are written every frame, over what
// anything else set meanwhile, and a new state plays afresh.
TEST_F(AnimatorTest, AClipHeldAtItsEndKeepsWritingItsLastValues) {
    Use(R"({
      "parameters": [{"name": "Back", "type": "trigger"}],
      "clips": [
        {"name": "Out", "length": 0.5, "curves": [
          {"property": "localPosition.x", "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]]},
          {"component": "AnimTestPanel", "property": "alpha", "curve": [[0, 1, -1, -1], [0.5, 0.5, -1, -1]]}]},
        {"name": "In", "length": 0.5, "curves": [{"property": "localPosition.x", "curve": [[0, 5, 0, 0], [0.5, 3, 0, 0]]}]}],
      "states": [
        {"name": "Out", "clip": "Out", "transitions": [{"to": "In", "conditions": [{"parameter": "Back", "mode": "if"}]}]},
        {"name": "In", "clip": "In"}]})");
    // Twice the length of a clip that does not loop, so both curves stand at their last keys.
    Frames(8);  // 1 s: past the end
    EXPECT_FLOAT_EQ(X(), 1.f);
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
    // Moves both animated values away. Comparing with the last value written, instead of writing
    // again, would leave these in place.
    go->transform()->SetLocalPosition({4.f, 0.f, 0.f});
    panel->alpha = 0.9f;
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 1.f) << "the held value is written over another write";
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
    animator->SetTrigger("Back");
    Frames(1);
    // At 0.125 s of 0.5 s, t is 0.25 and the flat tangents give an eased share of 3t² - 2t³ =
    // 0.15625. From 5 towards 3 that is 5 - 2 * 0.15625 = 4.6875.
    EXPECT_FLOAT_EQ(X(), 4.6875f) << "the next state evaluates its own clip (eased, an eighth in)";
    Frames(8);
    EXPECT_FLOAT_EQ(X(), 3.f);
}

// A state that waits (nothing holds, exit times ahead) wakes for a parameter set at any frame and
// for the earliest exit time it waits for, whichever comes first, in a looping constant clip.
TEST_F(AnimatorTest, AWaitingStateWakesForAParameterOrItsEarliestExitTime) {
    // Exit times count in clip lengths and go on past 1 in a looping clip: 1.5 means halfway
    // through the second cycle. The three ways out of Wait differ in what they need, so each part
    // of the test can pick one.
    constexpr const char* kWait = R"({
      "parameters": [{"name": "Go", "type": "bool"}, {"name": "Count", "type": "int"}],
      "clips": [{"name": "Hold", "length": 1, "loop": true, "curves": [{"property": "localPosition.x", "curve": [[0, 2, 0, 0], [1, 2, 0, 0]]}]}],
      "states": [
        {"name": "Wait", "clip": "Hold", "transitions": [
          {"to": "Late", "hasExitTime": true, "exitTime": 3},
          {"to": "Early", "hasExitTime": true, "exitTime": 1.5, "conditions": [{"parameter": "Count", "mode": "greater", "threshold": 0}]},
          {"to": "Went", "conditions": [{"parameter": "Go", "mode": "if"}]}]},
        {"name": "Late"}, {"name": "Early"}, {"name": "Went"}]})";
    Use(kWait);
    // Nine frames stay below both exit times, and Go is off, so nothing may leave Wait.
    Frames(9);  // 1 s
    EXPECT_EQ(State(), "Wait");
    EXPECT_FLOAT_EQ(X(), 2.f);
    go->transform()->SetLocalPosition({7.f, 0.f, 0.f});
    animator->SetBool("Go", true);
    Frames(1);
    EXPECT_EQ(State(), "Went") << "a parameter set while waiting is seen the next frame";

    // Starting over also resets the parameters, so Go is off again and the time in Wait counts
    // from 0.
    Use(kWait);  // a new controller starts over
    animator->SetInteger("Count", 1);
    Frames(11);  // 1.375 s played: below the first exit time
    EXPECT_EQ(State(), "Wait");
    EXPECT_FLOAT_EQ(X(), 2.f) << "the constant clip writes over other writes";
    // The twelfth frame reaches 1.5 exactly, but its transitions were tested before that.
    Frames(1);
    EXPECT_EQ(State(), "Wait");
    Frames(1);  // the frame after 1.5 s was reached
    EXPECT_EQ(State(), "Early");

    Use(kWait);
    // Count is back at 0 here, so the exit at 1.5 is passed without being taken, and Late is left
    // as the way out.
    Frames(24);  // 3 s played: the exit time without a condition
    EXPECT_EQ(State(), "Wait");
    Frames(1);
    EXPECT_EQ(State(), "Late");
}
