#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "VirtualGamepad.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

using namespace lapline;

namespace {

constexpr std::int64_t kPad = 7;

class GamepadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Screen::Reset();
    }
    void Frame() { engine.Frame(1.f / 60.f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static WindowEvent Pad(WindowEvent::Type type, std::int64_t id = kPad) {
        WindowEvent e;
        e.type = type;
        e.gamepadId = id;
        return e;
    }
    void Button(GamepadButton b, bool down, std::int64_t id = kPad) {
        WindowEvent e = Pad(down ? WindowEvent::Type::GamepadButtonDown : WindowEvent::Type::GamepadButtonUp, id);
        e.gamepadButton = b;
        input.Push(e);
    }
    void Axis(GamepadAxis a, float v, std::int64_t id = kPad) {
        WindowEvent e = Pad(WindowEvent::Type::GamepadAxisMotion, id);
        e.gamepadAxis = a;
        e.axisValue = v;
        input.Push(e);
    }
    void Mouse(WindowEvent::Type type, glm::vec2 at) {
        WindowEvent e;
        e.type = type;
        e.position = at;
        input.Push(e);
    }
    static glm::vec2 Pointer() { return Input::gamepadPointer().position; }

    Scene scene{"pads"};
    Engine engine{scene};
    InputSystem input{engine};
};

// The left stick moves the pointer from the middle of the screen, faster the further it is
// pushed, not at all inside the dead zone, and never off the screen; A held is a touch there.
TEST_F(GamepadInputTest, TheStickMovesThePointerAndAIsAFingerThere) {
    input.Push(Pad(WindowEvent::Type::GamepadAdded));
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 1);
    EXPECT_EQ(Pointer(), glm::vec2(270.f, 480.f));
    EXPECT_FALSE(Input::gamepadPointer().visible);

    Axis(GamepadAxis::LeftX, 0.15f);  // inside the dead zone
    Frames(10);
    EXPECT_EQ(Pointer(), glm::vec2(270.f, 480.f));

    Axis(GamepadAxis::LeftX, 1.f);  // full push right: 0.8 screen heights a second
    Frame();
    EXPECT_NEAR(Pointer().x, 270.f + 0.8f * 960.f / 60.f, 1e-3f);
    EXPECT_TRUE(Input::gamepadPointer().visible);
    Axis(GamepadAxis::LeftX, 0.6f);  // half way beyond the dead zone: a quarter of the speed
    const float before = Pointer().x;
    Frame();
    EXPECT_NEAR(Pointer().x - before, 0.25f * 0.8f * 960.f / 60.f, 1e-3f);
    Frames(120);
    EXPECT_EQ(Pointer().x, 539.5f);  // held at the edge

    Axis(GamepadAxis::LeftX, 0.f);
    Axis(GamepadAxis::LeftY, 1.f);  // up the screen
    Frame();
    const glm::vec2 at = Pointer();
    EXPECT_GT(at.y, 480.f);
    Axis(GamepadAxis::LeftY, 0.f);
    Button(GamepadButton::A, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, at);
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    Axis(GamepadAxis::LeftX, -1.f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_LT(Input::GetTouch(0).position.x, at.x);
    Axis(GamepadAxis::LeftX, 0.f);
    Button(GamepadButton::A, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The right trigger is a finger too, pulled past half way and let go below 0.3 (no chatter
// around one threshold); A and the trigger together are one finger.
TEST_F(GamepadInputTest, TheRightTriggerHoldsTheFingerWithHysteresis) {
    input.Push(Pad(WindowEvent::Type::GamepadAdded));
    struct Step {
        float trigger;
        bool a;
        int touches;
    };
    const std::vector<Step> steps{{0.4f, false, 0}, {0.6f, false, 1}, {0.4f, false, 1}, {0.35f, true, 1},
                                  {0.f, true, 1},   {0.f, false, 1},  {0.f, false, 0},  {0.5f, false, 1}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Axis(GamepadAxis::RightTrigger, steps[i].trigger);
        if (steps[i].a != Input::GetGamepadButton(GamepadButton::A)) Button(GamepadButton::A, steps[i].a);
        Frame();
        EXPECT_EQ(Input::touchCount(), steps[i].touches) << "step " << i;
        if (Input::touchCount() == 1 && i == 5) {
            EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
        }
    }
}

// The mouse's touch and the pad's finger are two fingers: neither moves or ends the other, and
// the one that began first stays the oldest. The mouse moving hides the pad's pointer.
TEST_F(GamepadInputTest, MouseAndGamepadAreSeparateFingers) {
    input.Push(Pad(WindowEvent::Type::GamepadAdded));
    Mouse(WindowEvent::Type::MouseDown, {100.f, 100.f});
    Frame();
    Button(GamepadButton::A, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.f, 100.f));
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(270.f, 480.f));
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
    EXPECT_FALSE(Input::GetTouch(0).fromGamepad);
    EXPECT_TRUE(Input::GetTouch(1).fromGamepad);
    Mouse(WindowEvent::Type::MouseMotion, {120.f, 110.f});
    Axis(GamepadAxis::LeftX, 1.f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(120.f, 110.f));
    EXPECT_GT(Input::GetTouch(1).position.x, 270.f);
    Axis(GamepadAxis::LeftX, 0.f);
    Mouse(WindowEvent::Type::MouseUp, {120.f, 110.f});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_NE(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_GT(Input::GetTouch(0).position.x, 270.f);
    EXPECT_TRUE(Input::gamepadPointer().visible);
    Mouse(WindowEvent::Type::MouseMotion, {300.f, 300.f});
    Frame();
    EXPECT_FALSE(Input::gamepadPointer().visible);  // the mouse moved last
}

// B is the back key beside the keyboard's Escape (either holds it; it is let go when both
// have), the d-pad the arrows, and navigation comes from both; A submits.
TEST_F(GamepadInputTest, BIsTheBackKeyAndTheDPadNavigates) {
    input.Push(Pad(WindowEvent::Type::GamepadAdded));
    Button(GamepadButton::B, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Input::kBackKey));
    EXPECT_TRUE(Input::GetNavigationDown(Navigation::Cancel));
    WindowEvent esc;
    esc.type = WindowEvent::Type::KeyDown;
    esc.key = Key::Escape;
    input.Push(esc);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    Button(GamepadButton::B, false);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Escape));  // the keyboard still holds it
    esc.type = WindowEvent::Type::KeyUp;
    input.Push(esc);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_TRUE(Input::GetNavigationUp(Navigation::Cancel));

    const std::vector<std::pair<GamepadButton, Navigation>> pad{{GamepadButton::DPadUp, Navigation::Up},
                                                                {GamepadButton::DPadDown, Navigation::Down},
                                                                {GamepadButton::DPadLeft, Navigation::Left},
                                                                {GamepadButton::DPadRight, Navigation::Right},
                                                                {GamepadButton::A, Navigation::Submit}};
    for (auto [button, nav] : pad) {
        Button(button, true);
        Frame();
        EXPECT_TRUE(Input::GetNavigationDown(nav)) << static_cast<int>(nav);
        for (int n = 0; n < static_cast<int>(Navigation::Count); ++n)
            if (n != static_cast<int>(nav)) {
                EXPECT_FALSE(Input::GetNavigation(static_cast<Navigation>(n))) << n;
            }
        Button(button, false);
        Frame();
        EXPECT_TRUE(Input::GetNavigationUp(nav));
    }
    EXPECT_TRUE(Input::GetKeyUp(Key::Right) == false && !Input::GetKey(Key::Right));
}

// A press and release between two frames is not lost, and a pad pulled out lets go of what it
// held (the finger ends; B releases the back key); a second pad keeps what it holds.
TEST_F(GamepadInputTest, QuickPressesAndPadsPulledOut) {
    input.Push(Pad(WindowEvent::Type::GamepadAdded, 1));
    input.Push(Pad(WindowEvent::Type::GamepadAdded, 2));
    Button(GamepadButton::X, true, 1);
    Button(GamepadButton::X, false, 1);
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::X));
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::X));

    Button(GamepadButton::A, true, 1);
    Button(GamepadButton::B, true, 1);
    Button(GamepadButton::Y, true, 2);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    input.Push(Pad(WindowEvent::Type::GamepadRemoved, 1));
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 1);
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::Y));
    input.Push(Pad(WindowEvent::Type::GamepadRemoved, 2));
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Y));
    EXPECT_FALSE(Input::gamepadPointer().visible);
}

// The real controller path: SDL's virtual joystick is opened when attached (hot-plug), its
// buttons and stick arrive through Gamepads::Poll, and pulling it out closes it.
TEST_F(GamepadInputTest, AVirtualControllerIsPluggedInUsedAndPulledOut) {
    LogCapture log;
    ASSERT_TRUE(Gamepads::Start()) << SDL_GetError();
    const int before = Gamepads::Count();
    auto pump = [&] {
        std::vector<WindowEvent> events;
        Gamepads::Poll(events);
        for (const auto& e : events) input.Push(e);
        Frame();
    };
    {
        test::VirtualGamepad pad;
        ASSERT_TRUE(pad.attached()) << SDL_GetError();
        pump();
        EXPECT_EQ(Gamepads::Count(), before + 1);
        EXPECT_EQ(Input::gamepadCount(), before + 1);
        pad.LeftStick(0.f, 1.f);
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        pump();
        EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
        EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftY), 1.f, 1e-4f);
        EXPECT_EQ(Input::touchCount(), 1);
        pad.SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
        pump();
        EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 1.f, 1e-3f);
        EXPECT_GT(Input::GetTouch(0).position.y, 480.f);
    }
    pump();
    EXPECT_EQ(Gamepads::Count(), before);
    EXPECT_EQ(Input::gamepadCount(), before);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_EQ(log.CountOf("Gamepad connected: Lapline test pad"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A controller connected before the input system starts (the game's pads at launch: SDL opens
// them before any system exists) is known to it without an event.
TEST_F(GamepadInputTest, AControllerConnectedBeforeTheInputSystemIsKnownToIt) {
    ASSERT_TRUE(Gamepads::Start());
    test::VirtualGamepad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    std::vector<WindowEvent> dropped;
    Gamepads::Poll(dropped);  // opened here; nobody hears of it
    Scene other{"later"};
    Engine later{other};
    InputSystem laterInput{later};
    auto pump = [&] {
        std::vector<WindowEvent> events;
        Gamepads::Poll(events);
        for (const auto& e : events) laterInput.Push(e);
        later.Frame(1.f / 60.f);
    };
    pump();
    EXPECT_EQ(Input::gamepadCount(), Gamepads::Count());
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_EQ(Input::touchCount(), 1);
    pad.Detach();
    pump();
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
}

// In a window the controller's events come through the window's own pump, as the game's frame
// loop takes them (an offscreen window here; a window without focus gets them only when
// background events are allowed, which a test window needs).
TEST_F(GamepadInputTest, TheWindowsPumpDeliversTheControllersEvents) {
    ScopedEnv env;
    env.Set("DISPLAY", std::nullopt);
    env.Set("WAYLAND_DISPLAY", std::nullopt);
    Window::Options o;
    o.mode = Window::Mode::Offscreen;
    auto window = Window::Create(o);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Gamepads::Start());
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    test::VirtualGamepad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    auto pump = [&] {
        WindowEvent e;
        while (window->PollEvent(e)) input.Push(e);
        Frame();
    };
    pump();
    EXPECT_GE(Input::gamepadCount(), 1);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    pump();
    EXPECT_TRUE(Input::GetKeyDown(Input::kBackKey));
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    pump();
    EXPECT_TRUE(Input::GetKeyUp(Input::kBackKey));
    pad.Detach();
    pump();
    EXPECT_EQ(Input::gamepadCount(), 0);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

}  // namespace
