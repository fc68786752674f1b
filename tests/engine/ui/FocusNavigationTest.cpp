#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventSystem.h"
#include "UITestWorld.h"

namespace lapline::ui {
namespace {

// Three buttons in a row (left, middle, right) and one below the middle; keys stand for the pad.
class FocusNavigation : public UITestWorld {
protected:
    void SetUp() override {
        UITestWorld::SetUp();
        canvas = MakeCanvas();
        // Canvas units are twice the screen pixels at 540×960.
        left = MakeButton("Left", {-350, 0});
        middle = MakeButton("Middle", {0, 0});
        right = MakeButton("Right", {350, 0});
        below = MakeButton("Below", {0, -400});
    }
    Button* MakeButton(const std::string& name, glm::vec2 position) {
        Image* img = MakeImage(name, canvas, position, {200, 100});
        auto* b = img->gameObject()->AddComponent<Button>();
        b->onClick += [this, name] { clicks.push_back(name); };
        return b;
    }
    void SendKey(lapline::Key k, bool down) {
        WindowEvent e;
        e.type = down ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        e.key = k;
        input.Push(e);
    }
    void Press(lapline::Key k) {
        SendKey(k, true);
        Frame();
        SendKey(k, false);
        Frame();
    }
    std::string Focused() const {
        Selectable* s = UIEventSystem::Current()->focused();
        return s ? s->gameObject()->name() : "-";
    }
    Canvas* canvas = nullptr;
    Button *left = nullptr, *middle = nullptr, *right = nullptr, *below = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(FocusNavigation, DirectionsMoveTheFocusToTheNearestControlThatWay) {
    Frame();
    EXPECT_EQ(Focused(), "-") << "no focus before a direction";
    struct Step {
        lapline::Key key;
        const char* focused;
    };
    const Step steps[] = {
        {lapline::Key::Left, "Middle"},   // the first direction focuses the control nearest the centre
        {lapline::Key::Left, "Left"},     //
        {lapline::Key::Left, "Left"},     // nothing further left: the focus stays
        {lapline::Key::Right, "Middle"},  //
        {lapline::Key::Right, "Right"},   //
        {lapline::Key::Down, "Below"},    // from Right: 400 down, 350 across, inside the cone
    };
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(Focused(), s.focused);
    }
    Press(lapline::Key::Up);
    EXPECT_EQ(Focused(), "Middle") << "up from Below: Middle is straight above";
    EXPECT_TRUE(middle->isFocused());
    EXPECT_FALSE(below->isFocused());
    EXPECT_EQ(middle->targetGraphic->crossFadeColor(), middle->highlightedColor) << "the focus shows";
    EXPECT_NEAR(middle->transform()->localScale().x, middle->highlightedScale, 1e-5f);
    EXPECT_EQ(below->targetGraphic->crossFadeColor(), below->normalColor);
    EXPECT_TRUE(clicks.empty()) << "moving never clicks";
}

TEST_F(FocusNavigation, SubmitClicksTheFocusedControlOnceAsATapDoes) {
    Press(lapline::Key::Down);
    ASSERT_EQ(Focused(), "Middle");
    Press(lapline::Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"Middle"});
    SendKey(lapline::Key::Enter, true);
    Frame();
    EXPECT_TRUE(middle->isPressed()) << "held: the pressed look";
    EXPECT_NEAR(middle->transform()->localScale().x, middle->pressedScale, 1e-5f);
    EXPECT_EQ(clicks.size(), 1u) << "the click waits for the release";
    SendKey(lapline::Key::Enter, false);
    Frame();
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(middle->isPressed());

    // A toggle flips.
    Image* img = MakeImage("Toggle", canvas, {0, 400}, {200, 100});
    auto* toggle = img->gameObject()->AddComponent<Toggle>();
    Press(lapline::Key::Up);
    ASSERT_EQ(Focused(), "Toggle");
    const bool was = toggle->isOn();
    Press(lapline::Key::Enter);
    EXPECT_EQ(toggle->isOn(), !was);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(FocusNavigation, AControlUnderABlockingPopUpIsSkipped) {
    // A pop-up on a higher canvas covers Left; a tap at Left's centre would hit the pop-up.
    Canvas* top = MakeCanvas("Popup", 0.f, 10);
    MakeImage("Cover", top, {-350, 0}, {300, 200});
    Press(lapline::Key::Left);
    ASSERT_EQ(Focused(), "Middle");
    Press(lapline::Key::Left);
    EXPECT_EQ(Focused(), "Middle") << "Left is covered";
    // The pop-up opens over the focused control: the focus goes.
    MakeImage("Cover2", top, {0, 0}, {300, 200});
    Frame();
    EXPECT_EQ(Focused(), "-");
    EXPECT_FALSE(middle->isFocused());
}

TEST_F(FocusNavigation, TheFocusDropsWhenItsControlHidesOrIsDisabledOrATouchComes) {
    Press(lapline::Key::Right);
    ASSERT_EQ(Focused(), "Middle");
    middle->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "-");
    middle->gameObject()->SetActive(true);
    Frame();
    EXPECT_FALSE(middle->isFocused());
    EXPECT_EQ(middle->transform()->localScale(), glm::vec3(1.f)) << "no highlighted size left behind";

    Press(lapline::Key::Right);
    ASSERT_EQ(Focused(), "Middle");
    middle->SetInteractable(false);
    Frame();
    EXPECT_EQ(Focused(), "-");

    Press(lapline::Key::Right);
    ASSERT_NE(Focused(), "-");
    ASSERT_NE(Focused(), "Middle") << "a disabled control takes no focus";
    WindowEvent e;
    e.type = WindowEvent::Type::MouseDown;
    e.position = {50, 50};
    input.Push(e);
    Frame();
    EXPECT_EQ(Focused(), "-") << "the mouse takes over";
    Press(lapline::Key::Enter);
    EXPECT_TRUE(clicks.empty());
}

// With a gamepad: the d-pad moves the focus and A presses the focused control once, although A
// is also a touch at the pad pointer (here over Middle, at the screen centre): while a control
// has the focus that touch is the navigation's, pressing neither the UI nor the game.
TEST_F(FocusNavigation, TheGamepadsAPressesTheFocusedControlOnly) {
    auto pad = [&](WindowEvent::Type type, GamepadButton b) {
        WindowEvent e;
        e.type = type;
        e.gamepadId = 3;
        e.gamepadButton = b;
        input.Push(e);
    };
    auto button = [&](GamepadButton b, bool down) {
        pad(down ? WindowEvent::Type::GamepadButtonDown : WindowEvent::Type::GamepadButtonUp, b);
        Frame();
    };
    pad(WindowEvent::Type::GamepadAdded, GamepadButton::A);
    Frame();
    button(GamepadButton::DPadRight, true);
    button(GamepadButton::DPadRight, false);
    button(GamepadButton::DPadRight, true);
    button(GamepadButton::DPadRight, false);
    ASSERT_EQ(Focused(), "Right");
    button(GamepadButton::A, true);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::touches().front().fromGamepad);
    EXPECT_TRUE(UIEventSystem::Current()->IsNavigationTouch(Input::touches().front()));
    EXPECT_FALSE(middle->isPressed()) << "the touch under the pad pointer is no press";
    EXPECT_TRUE(right->isPressed());
    button(GamepadButton::A, false);
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
    EXPECT_EQ(Focused(), "Right") << "the pad's touch does not take the focus away";
}

}  // namespace
}  // namespace lapline::ui
