#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEventSystem.h"
#include "UITestWorld.h"

namespace lapline::ui {

// An image that counts the hit tests that reach it (those whose point lies in its rectangle).
class CountedImage : public Image {
    LAPLINE_COMPONENT(CountedImage, Image)
public:
    bool IsRaycastLocationValid(const glm::vec2&, const Camera*) const override {
        ++tests;
        return true;
    }
    mutable int tests = 0;
};
LAPLINE_REGISTER_COMPONENT(CountedImage)

namespace {

class UIEventSystemTest : public UITestWorld {
protected:
    void SetUp() override {
        UITestWorld::SetUp();
        Canvas* canvas = MakeCanvas();
        // A panel over the whole screen that takes no press, and a button at its centre.
        RectTransform* back = MakeRect("Panel", canvas, glm::vec2(0.f), glm::vec2(1.f), glm::vec2(0.5f), {0, 0}, {0, 0});
        panel = back->gameObject()->AddComponent<CountedImage>();
        RectTransform* play = MakeRect("Play", canvas, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {200, 100});
        button = play->gameObject()->AddComponent<CountedImage>();
        play->gameObject()->AddComponent<Button>()->onClick += [this] { ++clicks; };
    }
    void Mouse(WindowEvent::Type type, float x, float y) {
        WindowEvent e;
        e.type = type;
        e.position = {x, y};
        input.Push(e);
    }
    CountedImage* panel = nullptr;
    CountedImage* button = nullptr;
    int clicks = 0;
};

// A touch that went down over a graphic that takes no press has no event to send while it is
// held or when it ends: it is hit-tested once, at the down, and still counts as over the UI. A
// touch holding a control is hit-tested while held, so that leaving and coming back are seen.
TEST_F(UIEventSystemTest, AHeldTouchIsHitTestedOnlyWhileItHoldsAControl) {
    UIEventSystem& events = ui.eventSystem();
    Mouse(WindowEvent::Type::MouseDown, 100, 100);
    Frame();
    EXPECT_EQ(panel->tests, 1);
    EXPECT_TRUE(events.IsPointerOverUI(0));
    for (int i = 0; i < 5; ++i) Frame();
    Mouse(WindowEvent::Type::MouseMotion, 270, 480);  // onto the button
    Frame();
    EXPECT_TRUE(events.IsPointerOverUI(0));
    Mouse(WindowEvent::Type::MouseUp, 270, 480);
    Frame();
    EXPECT_EQ(panel->tests, 1);
    EXPECT_EQ(button->tests, 0);
    EXPECT_EQ(clicks, 0) << "the touch did not go down on the button";
    EXPECT_FALSE(events.IsPointerOverUI(0));

    Mouse(WindowEvent::Type::MouseDown, 270, 480);
    Frame();
    Frame();
    Mouse(WindowEvent::Type::MouseMotion, 270, 800);
    Frame();
    Mouse(WindowEvent::Type::MouseMotion, 272, 482);
    Frame();
    Mouse(WindowEvent::Type::MouseUp, 272, 482);
    Frame();
    EXPECT_EQ(button->tests, 4) << "the down, the frame held on it, the return and the release";
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace lapline::ui
