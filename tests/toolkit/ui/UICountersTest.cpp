/*
 * Runs the number counter, the best score panel and the fill gauge frame by frame in a small UI
 * scene. Setting a target starts a change that later frames carry out, whereas Init, Setup and
 * QuickResetToLevel show their value at once. Frames(n) steps 1/8 s at a time, so the expected
 * values follow from durations and speeds by hand. The counter also fires animator triggers when
 * its target rises or falls, and the fixture keeps the animator disabled so that those triggers
 * can be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIBestScorePanel.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIIncrementableGauge.h"

using namespace lapline;

namespace {

// Has the two triggers but no transition that uses them, so nothing in the controller reacts to a
// pulse.
constexpr const char* kPulses = R"({
  "parameters": [{"name": "Increment", "type": "trigger"}, {"name": "Decrement", "type": "trigger"}],
  "states": [{"name": "Idle"}]})";

class CounterTest : public ::testing::Test, public UITestScene {
protected:
    void SetUp() override {
        go = Rect("Counter", {0, 0}, {300, 100});
        label = go->AddComponent<ui::Text>();
        wrapper = go->AddComponent<TextWrapper>();
        counter = go->AddComponent<UIIncrementableCounter>();
        counter->text = wrapper;
        // Four frames of 1/8 s, so a count moves by a quarter of its distance per frame.
        counter->incDuration = 0.5f;
        animator = go->AddComponent<Animator>();
        ContentErrors errors;
        animator->controller = AnimatorController::FromJson(Json::parse(kPulses), "pulses.json", errors);
        counter->animator = animator;
        // The animator would consume nothing (no transitions): triggers stay readable.
        animator->SetEnabled(false);
    }
    std::string Shown() const { return wrapper->text(); }

    GameObject* go = nullptr;
    ui::Text* label = nullptr;
    TextWrapper* wrapper = nullptr;
    UIIncrementableCounter* counter = nullptr;
    Animator* animator = nullptr;
};

TEST_F(CounterTest, InitShowsAtOnceAndTheSameTargetChangesNothing) {
    counter->Init(5);
    EXPECT_EQ(Shown(), "5");
    EXPECT_EQ(label->GetText(), "5");
    // Setting the value it already has is not a change, so neither trigger may fire.
    counter->SetTargetValue(5);
    EXPECT_FALSE(animator->GetBool("Increment"));
    EXPECT_FALSE(animator->GetBool("Decrement"));
    Frames(3);
    EXPECT_EQ(counter->currentValue(), 5);
}

// 0 → 10 in 0.5 s of real time: 1/4 of the way each 1/8 s frame, also with the game paused.
TEST_F(CounterTest, CountsOverRealTimeEvenWhenTheGameIsPaused) {
    for (float scale : {1.f, 0.f}) {
        SCOPED_TRACE(scale);
        Time::SetTimeScale(scale);
        // The same counter serves both passes, so Init puts it back to 0 before the second one.
        counter->Init(0);
        Frames(1);
        counter->SetTargetValue(10);
        EXPECT_TRUE(animator->GetBool("Increment"));
        // The disabled animator leaves the trigger set. Clearing it by hand lets the check after
        // the loop tell a second pulse from the first.
        animator->ResetTrigger("Increment");
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i) {
            Frames(1);
            shown.push_back(Shown());
        }
        // The exact values are 2.5, 5, 7.5 and 10; the fifth frame shows that the count stops at
        // its target.
        EXPECT_EQ(shown, (std::vector<std::string>{"2", "5", "7", "10", "10"})) << "truncated toward zero";
        EXPECT_FALSE(animator->GetBool("Increment")) << "one pulse per target change";
    }
}

TEST_F(CounterTest, ANewTargetRestartsFromTheValueShownAndPulsesDecrement) {
    counter->Init(0);
    Frames(1);
    counter->SetTargetValue(10);
    Frames(3);
    // Three of the four frames have run, giving 7.5, which is cut to 7.
    ASSERT_EQ(counter->currentValue(), 7);
    counter->SetTargetValue(3);
    EXPECT_TRUE(animator->GetBool("Decrement"));
    // Nothing consumed the trigger of the earlier rise, so finding it false means that the new
    // target cleared it.
    EXPECT_FALSE(animator->GetBool("Increment")) << "reset by the fall";
    EXPECT_EQ(counter->lastTargetChangeValue, 7);
    Frames(2);
    EXPECT_EQ(Shown(), "5") << "7 → 3 half done";
    Frames(2);
    EXPECT_EQ(Shown(), "3");
}

TEST_F(CounterTest, DelayHoldsTheCountAndZeroTimesShowAtTheNextFrame) {
    // Two frames of delay come before the four frames of counting. After four frames in total,
    // half the count is done: 50 of 100.
    counter->delay = 0.25f;
    counter->Init(0);
    Frames(1);
    counter->SetTargetValue(100);
    Frames(2);
    EXPECT_EQ(Shown(), "0") << "still in the delay";
    Frames(2);
    EXPECT_EQ(Shown(), "50");

    counter->delay = 0.f;
    counter->incDuration = 0.f;
    // Even with no delay and no duration the change waits for a frame: the label keeps 50 right
    // after this call and jumps to -7 in the next frame.
    counter->SetTargetValue(-7);
    EXPECT_EQ(Shown(), "50");
    Frames(1);
    EXPECT_EQ(Shown(), "-7");
}

TEST_F(CounterTest, FormatsAndABadFormatShowsThePlainNumberWithOneWarning) {
    counter->strFormat = "+{0}";
    counter->Init(25);
    EXPECT_EQ(Shown(), "+25");
    LogCapture log;
    // The counter supplies one value, which is {0}, so {1} refers to nothing. The plain number is
    // shown instead, and two Init calls with this format must log one warning between them.
    counter->strFormat = "{1} coins";
    counter->Init(3);
    counter->Init(4);
    EXPECT_EQ(Shown(), "4");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(CounterTest, WithoutLabelOrWithTheAnimatorSwitchedOffItCountsSilently) {
    counter->text = Ref<TextWrapper>();
    animator->gameObject()->SetActive(true);
    auto* animGo = GameObject::Create("Anim", go->transform());
    auto* off = animGo->AddComponent<Animator>();
    // Sharing the controller gives this animator the Increment parameter too, so a false below
    // means that the trigger was not fired, not that it does not exist.
    off->controller = animator->controller;
    animGo->SetActive(false);
    counter->animator = off;
    counter->Init(0);
    Frames(1);
    counter->SetTargetValue(8);
    EXPECT_FALSE(off->GetBool("Increment"));
    // One frame more than the four that the count needs.
    Frames(5);
    EXPECT_EQ(counter->currentValue(), 8);
    EXPECT_EQ(Shown(), "") << "the label was never written";
}

// The counters' authored pulse (content/anim/UICounter.json): a rise pops the label up, a fall
// dips it, each back to its size.
TEST_F(CounterTest, AuthoredPulsesPopAndDip) {
    animator->controller = AssetDatabase::Load<AnimatorController>("anim/UICounter.json");
    ASSERT_TRUE(animator->controller);
    // Here the animator has to run, since its clips drive the scale that is measured.
    animator->SetEnabled(true);
    counter->Init(0);
    Frames(1);
    counter->SetTargetValue(10);
    // Shorter than the usual 1/8 s, to look at the label in the middle of the pulse. The three
    // frames that follow let it finish.
    engine.Frame(0.06f);
    EXPECT_GT(go->transform()->localScale().x, 1.05f);
    Frames(3);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.f);
    // About 0.435 s of the 0.5 s count have passed, so the value is near 8 and 2 is a fall.
    counter->SetTargetValue(2);
    engine.Frame(0.06f);
    EXPECT_LT(go->transform()->localScale().x, 0.95f);
    Frames(3);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.f);
}

TEST_F(CounterTest, BestScorePanelShowsItsScoreAtOnceAtAWorldPosition) {
    auto* panelGo = GameObject::Create("Best", &scene);
    auto* panel = panelGo->AddComponent<UIBestScorePanel>();
    panel->scoreCounter = counter;
    // The score goes in without a count or a pulse: the label and the target both hold 1234
    // straight away.
    panel->Setup({10.f, 0.f, 250.f}, 1234);
    EXPECT_EQ(panelGo->transform()->position(), glm::vec3(10.f, 0.f, 250.f));
    EXPECT_EQ(Shown(), "1234");
    EXPECT_EQ(counter->targetValue, 1234);
    EXPECT_FALSE(animator->GetBool("Increment"));
}

// A bar whose fill is the anchor range of a rect, plus an image filled by ratio. At 1/8 s per
// frame, decSpeed 1 lowers the value by 0.125 a frame and incSpeed 2 raises it by 0.25.
class GaugeTest : public ::testing::Test, public UITestScene {
protected:
    void SetUp() override {
        GameObject* bar = Rect("Bar", {0, 0}, {400, 40});
        fill = Rect("Fill", {0, 0}, {0, 0}, bar->transform())->GetComponent<ui::RectTransform>();
        fill->SetAnchorMin({0.f, 0.f});
        // The fill's right anchor is the value itself: x = 0 is an empty bar and x = 1 a full one.
        // Its y stays 1, because the gauge is set to drive x.
        fill->SetAnchorMax({0.f, 1.f});
        image = ImageRect("Image", {0, 0}, {100, 100})->GetComponent<ui::Image>();
        image->SetType(ui::Image::Type::Filled);
        gauge = bar->AddComponent<UIIncrementableGauge>();
        gauge->gaugeRect = fill;
        gauge->gaugeImage = image;
        gauge->x = true;
        // The image shows half of the value, so a full gauge fills it to 0.5.
        gauge->imageMaxFillRatio = 0.5f;
        gauge->decSpeed = 1.f;
        gauge->incSpeed = 2.f;
    }
    ui::RectTransform* fill = nullptr;
    ui::Image* image = nullptr;
    UIIncrementableGauge* gauge = nullptr;
};

TEST_F(GaugeTest, DrainsAtItsSpeedAndStopsExactlyOnTheTarget) {
    EXPECT_EQ(gauge->CurrentValue(), 0.f);
    EXPECT_EQ(fill->anchorMax(), glm::vec2(0.f, 1.f)) << "set up empty";
    gauge->QuickResetToLevel(0, 1.f);
    EXPECT_EQ(fill->anchorMax(), glm::vec2(1.f, 1.f)) << "only x follows";
    EXPECT_EQ(image->fillAmount(), 0.5f) << "times imageMaxFillRatio";
    gauge->SetTargetValue(0.5f, 0);
    std::vector<float> values;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        values.push_back(gauge->CurrentValue());
    }
    // Steps of 0.125 are exact in binary, which is why these floats can be compared for equality.
    // The repeated 0.5 shows that the gauge does not overshoot.
    EXPECT_EQ(values, (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f, 0.5f}));
    EXPECT_EQ(image->fillAmount(), 0.25f);
    EXPECT_EQ(fill->anchorMax().x, 0.5f);

    gauge->SetTargetValue(1.7f, 0);
    EXPECT_EQ(gauge->targetValue, 1.f) << "clamped";
    Frames(1);
    // 0.5 plus one frame at incSpeed, 2 * 0.125.
    EXPECT_EQ(gauge->CurrentValue(), 0.75f) << "rises at incSpeed";
}

TEST_F(GaugeTest, LevelsRollOverAtOnceOrSmoothly) {
    // Without smoothing the gauge climbs one level per frame, so going from level 0 to level 2
    // takes two frames.
    gauge->SetTargetValue(0.25f, 2);
    Frames(1);
    EXPECT_EQ(gauge->currentLevel, 1);
    EXPECT_EQ(gauge->CurrentValue(), 0.25f) << "jumps to the target value";
    Frames(1);
    EXPECT_EQ(gauge->currentLevel, 2);
    Frames(1);
    EXPECT_EQ(gauge->CurrentValue(), 0.25f);

    // Smooth: fill to the top at levelincSpeed, wrap to empty, then go on to the target.
    gauge->smoothLevelUp = true;
    // 4 * 0.125 = 0.5 per frame, exactly the distance from 0.5 to the top, so a single frame
    // reaches it and wraps to empty.
    gauge->levelincSpeed = 4.f;
    gauge->QuickResetToLevel(0, 0.5f);
    gauge->SetTargetValue(0.25f, 1);
    Frames(1);
    EXPECT_EQ(gauge->CurrentValue(), 0.f);
    EXPECT_EQ(gauge->currentLevel, 1) << "reached the top: next level, empty";
    Frames(1);
    EXPECT_EQ(gauge->CurrentValue(), 0.25f);

    // Down a level at once: back to the target value in the lower level.
    gauge->SetTargetValue(0.75f, 0);
    Frames(1);
    EXPECT_EQ(gauge->currentLevel, 0);
    EXPECT_EQ(gauge->CurrentValue(), 0.75f);
}

TEST_F(GaugeTest, WithoutBarOrImageItOnlyTracksItsValue) {
    // The bar and image stay in the scene and are merely unlinked, so the checks below can show
    // that the gauge no longer touches them.
    gauge->gaugeRect = Ref<ui::RectTransform>();
    gauge->gaugeImage = Ref<ui::Image>();
    const float fillBefore = image->fillAmount();
    gauge->SetTargetValue(0.5f, 0);
    Frames(1);
    EXPECT_EQ(gauge->CurrentValue(), 0.25f);
    EXPECT_EQ(image->fillAmount(), fillBefore);
    EXPECT_EQ(fill->anchorMax(), glm::vec2(0.f, 1.f));
}

}  // namespace
