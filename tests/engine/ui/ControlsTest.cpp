#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventSystem.h"
#include "UITestWorld.h"

namespace lapline::ui {

// Writes down the pointer events it gets and declares a method authored events can call.
class PointerJournal : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler {
    LAPLINE_COMPONENT(PointerJournal, Behaviour)
public:
    void OnPointerDown(PointerEventData& e) override { lines.push_back("down " + Where(e)); }
    void OnPointerUp(PointerEventData& e) override { lines.push_back("up " + Where(e)); }
    void OnPointerClick(PointerEventData& e) override { lines.push_back("click " + Where(e)); }
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v.Method("Clicked", [this] { lines.push_back("authored"); });
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;

private:
    static std::string Where(const PointerEventData& e) {
        return std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)) + " on " +
               (e.pointerPress ? e.pointerPress->name() : "-");
    }
};
LAPLINE_REGISTER_COMPONENT(PointerJournal)

namespace {
using Lines = std::vector<std::string>;

class Controls : public UITestWorld {
protected:
    void SetUp() override {
        UITestWorld::SetUp();
        canvas = MakeCanvas();
        // A 200×100 button at the screen centre (100×50 pixels at 540×960).
        Image* img = MakeImage("Play", canvas, {0, 0}, {200, 100});
        button = img->gameObject()->AddComponent<Button>();
        button->onClick += [this] { ++clicks; };
    }
    void Mouse(WindowEvent::Type type, float x, float y) {
        WindowEvent e;
        e.type = type;
        e.position = {x, y};
        input.Push(e);
    }
    void Tap(float x, float y) {
        Mouse(WindowEvent::Type::MouseDown, x, y);
        Frame();
        Mouse(WindowEvent::Type::MouseUp, x, y);
        Frame();
    }
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// A tap (the mouse's left button is the first touch) on a button clicks it once; the button
// shows its pressed tint and shrinks while held, and springs back to its size after release.
TEST_F(Controls, ATapClicksTheButtonWithPressedTintAndScalePunch) {
    Mouse(WindowEvent::Type::MouseDown, 270, 480);
    Frame();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->targetGraphic->crossFadeColor(), button->pressedColor);
    EXPECT_NEAR(button->transform()->localScale().x, button->pressedScale, 1e-5f);
    EXPECT_EQ(clicks, 0) << "a click waits for the release";
    Mouse(WindowEvent::Type::MouseUp, 272, 478);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->targetGraphic->crossFadeColor(), button->normalColor);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(button->transform()->localScale(), glm::vec3(1.f)) << "back to rest after the punch";
    Tap(100, 100);
    EXPECT_EQ(clicks, 1) << "a tap beside it does nothing";
}

TEST_F(Controls, DraggingOffTheButtonBeforeReleaseCancelsTheClick) {
    Mouse(WindowEvent::Type::MouseDown, 270, 480);
    Frame();
    Mouse(WindowEvent::Type::MouseMotion, 270, 700);
    Frame();
    EXPECT_FALSE(button->isPressed()) << "the pressed look goes with the finger";
    Mouse(WindowEvent::Type::MouseUp, 270, 700);
    Frame();
    EXPECT_EQ(clicks, 0);
    // Coming back over it before the release clicks after all.
    Mouse(WindowEvent::Type::MouseDown, 270, 480);
    Frame();
    Mouse(WindowEvent::Type::MouseMotion, 270, 700);
    Frame();
    Mouse(WindowEvent::Type::MouseMotion, 280, 490);
    Frame();
    EXPECT_TRUE(button->isPressed());
    Mouse(WindowEvent::Type::MouseUp, 280, 490);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, AButtonUnderANonInteractableGroupIsDisabled) {
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap(270, 480);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentState(), Selectable::State::Disabled);
    EXPECT_EQ(button->targetGraphic->crossFadeColor(), button->disabledColor);
    group->SetInteractable(true);
    Tap(270, 480);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    Tap(270, 480);
    EXPECT_EQ(clicks, 1);
    // A group that lets pointers through leaves the button unreachable, whatever is beneath.
    button->SetInteractable(true);
    group->SetBlocksRaycasts(false);
    Tap(270, 480);
    EXPECT_EQ(clicks, 1);
}

// The down, up and click of a press go to the first object at or above the hit graphic that
// handles them; the up goes to the pressed object even when the finger is lifted elsewhere.
TEST_F(Controls, EventsBubbleToTheirHandlerAndTheUpFollowsThePress) {
    RectTransform* card = MakeRect("Card", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 600}, {300, 300});
    auto* journal = card->gameObject()->AddComponent<PointerJournal>();
    MakeImage("Picture", card, {0, 0}, {300, 300});  // the card itself draws nothing
    Tap(270, 780);
    EXPECT_EQ(journal->Take(), (Lines{"down 270,780 on Card", "up 270,780 on Card", "click 270,780 on Card"}));
    Mouse(WindowEvent::Type::MouseDown, 270, 780);
    Frame();
    Mouse(WindowEvent::Type::MouseUp, 20, 20);
    Frame();
    EXPECT_EQ(journal->Take(), (Lines{"down 270,780 on Card", "up 20,20 on Card"}));
    // Two fingers at once each press their own control.
    WindowEvent f;
    f.type = WindowEvent::Type::FingerDown;
    f.fingerId = 7;
    f.position = {270, 780};
    input.Push(f);
    Mouse(WindowEvent::Type::MouseDown, 270, 480);
    Frame();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(journal->Take(), Lines{"down 270,780 on Card"});
}

TEST_F(Controls, AToggleFlipsAndShowsItsCheck) {
    Image* box = MakeImage("Sound", canvas, {0, -400}, {100, 100});
    Image* check = MakeImage("Check", box, {0, 0}, {80, 80});
    check->SetRaycastTarget(false);
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(true);
    std::vector<bool> values;
    toggle->onValueChanged += [&](bool on) { values.push_back(on); };
    Tap(270, 280);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(check->crossFadeColor().a, 0.f) << "hidden, still laid out";
    EXPECT_TRUE(check->gameObject()->activeSelf());
    Tap(270, 280);
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
    EXPECT_EQ(check->crossFadeColor().a, 1.f);
    toggle->SetIsOn(true);
    EXPECT_EQ(values.size(), 2u) << "no event without a change";
}

// Buttons, toggles and images are authored in prefabs: enum words, sprites by path, click calls
// by target and method; a clone keeps the authored calls pointing inside the copy.
TEST_F(Controls, AuthoredInPrefabs) {
    const Json node = Json::parse(R"({
      "name": "Menu",
      "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     {"type": "PointerJournal"}],
      "children": [
        {"name": "Go", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 120], "anchoredPosition": [0, -200]},
          {"type": "Image", "sprite": "builtin:solid?color=#20a0ff", "imageType": "Sliced", "color": [1, 1, 1, 0.5]},
          {"type": "Button", "pressedScale": 0.9,
           "onClick": {"calls": [{"target": {"ref": "", "component": "PointerJournal"}, "method": "Clicked"}]}}]},
        {"name": "Gauge", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 40]},
          {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25}]}
      ]})");
    ContentErrors errors;
    GameObject* tpl = Prefabs::FromJson(node, "menu.json", errors);
    ASSERT_TRUE(errors.ok()) << (errors.errors.empty() ? "" : errors.errors.front());
    GameObject* menu = Instantiate(*tpl, canvas->transform());
    auto* journal = menu->GetComponent<PointerJournal>();
    Image* gauge = menu->transform()->Find("Gauge")->GetComponent<Image>();
    EXPECT_EQ(gauge->type(), Image::Type::Filled);
    EXPECT_EQ(gauge->fillMethod(), Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.25f);
    Image* go = menu->transform()->Find("Go")->GetComponent<Image>();
    ASSERT_TRUE(go->sprite());
    EXPECT_EQ(go->type(), Image::Type::Sliced);
    Tap(270, 380);  // 200 units below the centre: 100 pixels
    EXPECT_EQ(journal->Take(), Lines{"authored"});

    const Json bad = Json::parse(R"({"name": "Bad", "components": [{"type": "Image", "imageType": "Round"}]})");
    ContentErrors badErrors;
    Prefabs::FromJson(bad, "bad.json", badErrors);
    ASSERT_FALSE(badErrors.ok());
    EXPECT_NE(badErrors.errors.front().find("Round"), std::string::npos) << badErrors.errors.front();
}

}  // namespace
}  // namespace lapline::ui
