/*
 * Drives the input system through whole engine frames and checks what a game component reads from
 * it. Events come in as a parsed script or as window events pushed by hand, a frame is run, and
 * then the tests read Input directly or the lines that journal components wrote during that frame.
 * Events pushed between two frames wait for the next one, so the order of push, frame and check
 * matters. Time, Screen and Input are reached through static calls, and the fixture resets the
 * first two before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"

using namespace lapline;

namespace {

// The switch has no default, so a compiler can warn when a phase is added without a word here; a
// value outside the enum falls through to "?".
std::string PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "still";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    return "?";
}

// A game component that writes what it reads from Input in its Update, one line per touch:
// "<frame> <phase> <x>,<y> id<fingerId> tap<tapCount>".
class TouchJournal : public Behaviour {
    LAPLINE_COMPONENT(TouchJournal, Behaviour)
public:
    void Update() override {
        for (const Touch& t : Input::touches()) {
            // The casts drop any fraction, so the expected lines hold whole pixels. A frame
            // without touches adds no line, which is how the tests see that a touch is gone.
            lines.push_back(std::to_string(Time::frameCount()) + " " + PhaseName(t.phase) + " " +
                            std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y)) + " id" +
                            std::to_string(t.fingerId) + " tap" + std::to_string(t.tapCount));
        }
    }
    // Grows over the whole test and is not cleared between frames, so an expected list has to
    // cover the test from its first frame.
    std::vector<std::string> lines;
};

// Records the application messages the input system forwards.
class AppJournal : public Behaviour {
    LAPLINE_COMPONENT(AppJournal, Behaviour)
public:
    void OnApplicationPause(bool paused) override { lines.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { lines.push_back(focused ? "focus" : "blur"); }
    // Both callbacks write to one list, so the order between pause and focus messages is checked
    // too.
    std::vector<std::string> lines;
};

// Sets up a scene, an engine running it and an input system feeding that engine, with a touch
// journal in the scene before the first frame.
class InputSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal lines start with the frame count, so it has to start afresh for each test;
        // the first frame run is then number 1.
        Time::Reset();
        Screen::Reset();
        journal = GameObject::Create("journal", &scene)->AddComponent<TouchJournal>();
    }
    // Runs n steps of a sixtieth of a second. Later calls go on from the frame the last one
    // reached.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    void Script(const std::string& text) {
        InputScript script;
        std::string error;
        // A failed ASSERT in a helper leaves the helper, not the test that called it; the script
        // is then not handed over.
        ASSERT_TRUE(InputScript::Parse(text, "test.jsonl", script, error)) << error;
        input.SetScript(std::move(script));
    }
    // Leaves the button at its default, which the mouse test reads back as button 0.
    static WindowEvent Mouse(WindowEvent::Type type, float x, float y, bool fromTouch = false) {
        WindowEvent e;
        e.type = type;
        e.position = {x, y};
        e.fromTouch = fromTouch;
        return e;
    }
    // The id is the one the window system would give. The game sees a small id of its own instead:
    // finger 99 shows up as id0.
    static WindowEvent Finger(WindowEvent::Type type, std::int64_t id, float x, float y) {
        WindowEvent e;
        e.type = type;
        e.fingerId = id;
        e.position = {x, y};
        return e;
    }
    // For events where the type says it all, or where the caller fills in the rest.
    static WindowEvent Of(WindowEvent::Type type) {
        WindowEvent e;
        e.type = type;
        return e;
    }

    // Members are built in this order and destroyed in reverse: the engine refers to the scene and
    // the input system to the engine, so neither may move above what it is given.
    Scene scene{"input"};
    Engine engine{scene};
    InputSystem input{engine};
    TouchJournal* journal = nullptr;
};
using Lines = std::vector<std::string>;

struct ScriptCase {
    const char* name;
    const char* script;
    // Running past the last event shows that an ended touch is not reported again: the first case
    // ends on frame 5 and runs 7.
    int frames;
    Lines expected;
};

// Takes the parameter through WithParamInterface because InputSystemTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class ScriptedTouches : public InputSystemTest, public ::testing::WithParamInterface<ScriptCase> {};

// Scripted touches reach a game component frame by frame in the order a real finger gives them;
// presses that begin and end between two frames are spread over frames instead of being lost.
TEST_P(ScriptedTouches, ReachTheGameFrameByFrame) {
    Script(GetParam().script);
    Frames(GetParam().frames);
    EXPECT_EQ(journal->lines, GetParam().expected);
}

// When down, two moves and up all fall on frame 2, the down takes frame 2 and the rest arrive
// together on frame 3 as one "ended" line at the last position, 30,40. Two taps on frame 2 need
// four frames, 2 to 5, and the second press counts as tap2. Script finger 7 becomes id1 because
// id0 is taken, and it keeps id1 after the first finger lifts.
INSTANTIATE_TEST_SUITE_P(
    Input, ScriptedTouches,
    ::testing::Values(
        ScriptCase{"DownMoveUp",
                   R"({"frame":2,"touch":"down","x":270,"y":480}
{"frame":3,"touch":"move","x":280,"y":500}
{"frame":5,"touch":"up","x":280,"y":500})",
                   7,
                   {"2 began 270,480 id0 tap1", "3 moved 280,500 id0 tap1", "4 still 280,500 id0 tap1",
                    "5 ended 280,500 id0 tap1"}},
        ScriptCase{"TapWithinOneFrame",
                   R"({"frame":2,"touch":"down","x":10,"y":20}
{"frame":2,"touch":"up","x":10,"y":20})",
                   5, {"2 began 10,20 id0 tap1", "3 ended 10,20 id0 tap1"}},
        ScriptCase{"MovesAfterADownWaitForTheNextFrame",
                   R"({"frame":2,"touch":"down","x":10,"y":20}
{"frame":2,"touch":"move","x":15,"y":20}
{"frame":2,"touch":"move","x":30,"y":40}
{"frame":2,"touch":"up"})",
                   5, {"2 began 10,20 id0 tap1", "3 ended 30,40 id0 tap1"}},
        ScriptCase{"TwoTapsWithinOneFrameAreTwoTaps",
                   R"({"frame":2,"touch":"down","x":10,"y":20}
{"frame":2,"touch":"up","x":10,"y":20}
{"frame":2,"touch":"down","x":12,"y":20}
{"frame":2,"touch":"up","x":12,"y":20})",
                   7,
                   {"2 began 10,20 id0 tap1", "3 ended 10,20 id0 tap1", "4 began 12,20 id0 tap2",
                    "5 ended 12,20 id0 tap2"}},
        ScriptCase{"SecondFingerGetsTheNextIdAndTheFirstStaysFirst",
                   R"({"frame":2,"touch":"down","x":10,"y":10}
{"frame":3,"touch":"down","x":300,"y":300,"finger":7}
{"frame":4,"touch":"up"}
{"frame":6,"touch":"up","finger":7})",
                   7,
                   {"2 began 10,10 id0 tap1", "3 still 10,10 id0 tap1", "3 began 300,300 id1 tap1",
                    "4 ended 10,10 id0 tap1", "4 still 300,300 id1 tap1", "5 still 300,300 id1 tap1",
                    "6 ended 300,300 id1 tap1"}},
        ScriptCase{"FrameZeroMeansTheFirstFrame", R"({"frame":0,"touch":"down","x":1,"y":2})", 2,
                   {"1 began 1,2 id0 tap1", "2 still 1,2 id0 tap1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// GetKeyDown and GetKeyUp hold for one frame. GetKey is true from the press frame on and already
// false on the release frame, so Space, pressed on 3 and released on 5, reads as held on 3 and 4.
TEST_F(InputSystemTest, ScriptedKeysPressAndHold) {
    Script(R"({"frame":2,"key":"escape"}
{"frame":3,"key_down":"space"}
{"frame":5,"key_up":"space"})");
    std::vector<std::string> seen;
    for (int f = 1; f <= 6; ++f) {
        Frames(1);
        std::string s;
        if (Input::GetKeyDown(Key::Escape)) s += "escDown ";
        if (Input::GetKey(Key::Escape)) s += "esc ";
        if (Input::GetKeyUp(Key::Escape)) s += "escUp ";
        if (Input::GetKeyDown(Key::Space)) s += "spaceDown ";
        if (Input::GetKey(Key::Space)) s += "space ";
        if (Input::GetKeyUp(Key::Space)) s += "spaceUp ";
        seen.push_back(s);
    }
    // Index 0 is frame 1, before anything is pressed.
    EXPECT_EQ(seen, (Lines{"", "escDown esc ", "escUp spaceDown space ", "space ", "spaceUp ", ""}));
    EXPECT_TRUE(journal->lines.empty()) << "keys are not touches";
}

// Typed text reaches inputString only while text input is on, for one frame, with Backspace and
// Enter (repeats included) as '\b' and '\n' in typing order.
TEST_F(InputSystemTest, TypedTextIsReadWhileTextInputIsOn) {
    Script(R"({"frame":1,"text":"no"}
{"frame":3,"text":"ab"}
{"frame":3,"key":"backspace"}
{"frame":3,"text":"\u0436"}
{"frame":4,"key":"enter"})");
    std::vector<std::string> seen;
    for (int f = 1; f <= 5; ++f) {
        // Switched on after frame 1 has run, so "no" is dropped and not kept for later.
        if (f == 2) Input::StartTextInput();
        Frames(1);
        seen.push_back(Input::inputString());
    }
    Input::StopTextInput();
    // Backspace does not shorten the string: "ab" stays and '\b' follows it, leaving the reader to
    // apply the deletion.
    EXPECT_EQ(seen, (Lines{"", "", "ab\b\xD0\xB6", "\n", ""}));
    EXPECT_FALSE(Input::textInputActive());
}

// The desktop mouse is the first touch; a mouse event the system made from a real touch is not
// a second touch, since that touch arrives as a finger. A click inside one frame is not lost.
TEST_F(InputSystemTest, MouseLeftButtonIsTheFirstTouch) {
    using T = WindowEvent::Type;
    // Both events are queued before one frame runs. The press is reported on frame 1 and the
    // release waits for frame 2.
    input.Push(Mouse(T::MouseDown, 100, 200));
    input.Push(Mouse(T::MouseUp, 100, 200));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 200));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    input.Push(Mouse(T::MouseDown, 5, 6, /*fromTouch*/ true));
    input.Push(Finger(T::FingerDown, 99, 5, 6));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 1) << "a synthesised mouse press must not double the finger";
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the mouse still reports the press";
    EXPECT_TRUE(Input::touchSupported());

    WindowEvent right = Mouse(T::MouseDown, 5, 6);
    right.button = 2;
    input.Push(right);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_EQ(Input::touchCount(), 1) << "only the left button is a touch";
    // Frame 4 has a single line, so the right button left no touch behind.
    EXPECT_EQ(journal->lines, (Lines{"1 began 100,200 id0 tap1", "2 ended 100,200 id0 tap1", "3 began 5,6 id0 tap1",
                                     "4 still 5,6 id0 tap1"}));
}

// Window events become application messages once per change of state; losing focus abandons
// the touches and keys being held, which show as Canceled, never as a release.
TEST_F(InputSystemTest, ForwardsWindowEventsAndCancelsWhatIsHeldOnFocusLoss) {
    using T = WindowEvent::Type;
    auto* app = GameObject::Create("app", &scene)->AddComponent<AppJournal>();
    input.Push(Finger(T::FingerDown, 3, 50, 60));
    WindowEvent esc;
    esc.type = T::KeyDown;
    esc.key = Key::Escape;
    input.Push(esc);
    Frames(1);
    // The cancel checks below prove something only if the key is really held at this point.
    ASSERT_TRUE(Input::GetKey(Key::Escape));

    input.Push(Of(T::FocusLost));
    input.Push(Of(T::Minimised));
    input.Push(Of(T::Minimised));  // the system reports both the app and the window going away
    Frames(1);
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape)) << "a release the player did not make is no back key";
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);

    // The touch was already reported as Canceled, so this release must not bring it back or end it
    // a second time.
    input.Push(Finger(T::FingerUp, 3, 50, 60));  // the late release of the abandoned touch
    input.Push(Of(T::Restored));
    input.Push(Of(T::Restored));  // also sent when a maximised window is made smaller
    input.Push(Of(T::FocusGained));
    WindowEvent resized = Of(T::Resized);
    resized.size = {720, 1280};
    input.Push(resized);
    Frames(2);
    EXPECT_EQ(Input::touchCount(), 0);
    // Two Minimised and two Restored events give one "pause" and one "resume", in the order they
    // were pushed.
    EXPECT_EQ(app->lines, (Lines{"blur", "pause", "resume", "focus"}));
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);

    // The Quit event only raises a flag when a frame handles it; the Frame call itself returns as
    // usual.
    EXPECT_FALSE(engine.quitRequested());
    input.Push(Of(T::Quit));
    Frames(1);
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
