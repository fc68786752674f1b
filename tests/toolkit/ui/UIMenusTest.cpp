/*
 * Tests menus and the controller that stacks them: which menus are shown or hidden at start, how
 * the stack follows Show and Hide, and which menu takes the back key. Menus report their events to
 * one shared journal, so a test can check the order of calls across several menus. A menu without
 * a usable animator is switched off at once. With one, Hide fires a trigger, and the animation's
 * closing event, DisableNow, switches the object off later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "toolkit/ui/UIMenuBase.h"
#include "toolkit/ui/UIMenusController.h"

using namespace lapline;

namespace {

// Shown --Hide--> Hiding (0.25 s, ends with DisableNow) ; any state --Show--> Shown.
constexpr const char* kShowHide = R"({
  "parameters": [{"name": "Show", "type": "trigger"}, {"name": "Hide", "type": "trigger"}],
  "clips": [{"name": "Hiding", "length": 0.25, "events": [{"time": 0.25, "function": "DisableNow"}]}],
  "states": [
    {"name": "Shown", "transitions": [{"to": "Hiding", "conditions": [{"parameter": "Hide", "mode": "if"}]}]},
    {"name": "Hiding", "clip": "Hiding"}
  ],
  "anyState": [{"to": "Shown", "conditions": [{"parameter": "Show", "mode": "if"}]}]})";

// A menu that records its calls and may decline or consume the back key by itself.
class JournalMenu : public UIMenuBase {
    LAPLINE_COMPONENT(JournalMenu, UIMenuBase)
public:
    // Must be set before the first back key, because OnBack writes through it unchecked. Menu()
    // does that, and a menu made by hand has to do it itself.
    std::vector<std::string>* journal = nullptr;
    bool OnBack() override {
        // The base class runs first and may hide the menu, so a journal reads "hide A" before
        // "back A consumed".
        const bool consumed = UIMenuBase::OnBack();
        journal->push_back("back " + name() + (consumed ? " consumed" : " declined"));
        return consumed;
    }
};

class UIMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        root = GameObject::Create("UIRoot", &scene);
        // Keeps the menus and the controller from starting until the whole tree is built; Start()
        // switches the root on.
        root->SetActive(false);
    }
    // Adds a menu under the root and links its show and hide events to the journal. Call it before
    // Start() for the controller to find the menu as it starts.
    JournalMenu* Menu(const char* name, bool hideOnBack = false, bool active = true) {
        auto* go = GameObject::Create(name, root->transform());
        go->SetActive(active);
        auto* m = go->AddComponent<JournalMenu>();
        m->journal = &journal;
        m->hideOnBack = hideOnBack;
        m->onShow.Subscribe([this](const std::string& n) { journal.push_back("show " + n); });
        m->onHide.Subscribe([this](const std::string& n) { journal.push_back("hide " + n); });
        return m;
    }
    // Puts the animator on the menu's own object, with the two-state controller above.
    Animator* Animate(UIMenuBase* menu) {
        auto* a = menu->gameObject()->AddComponent<Animator>();
        ContentErrors errors;
        a->controller = AnimatorController::FromJson(Json::parse(kShowHide), "menu.json", errors);
        menu->animator = a;
        return a;
    }
    UIMenusController* Start(UIMenuBase* defaultMenu = nullptr) {
        controller = root->AddComponent<UIMenusController>();
        // Assigned before the root is activated, because the controller acts on it when it starts.
        controller->defaultMenu = defaultMenu;
        root->SetActive(true);
        return controller;
    }
    // The menus react to the release of Escape and not to the press, so the second frame is the
    // one that matters.
    void BackKey() {
        WindowEvent e;
        e.type = WindowEvent::Type::KeyDown;
        e.key = Key::Escape;
        input.Push(e);
        e.type = WindowEvent::Type::KeyUp;
        input.Push(e);
        engine.Frame(0.125f);  // down
        engine.Frame(0.125f);  // up: the back key
    }
    // Names from the bottom of the stack to the top; the last one was shown most recently.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (auto& m : controller->popupStack) names.push_back(m->name());
        return names;
    }

    Scene scene{"menus"};
    // The order of these members matters: the engine is built on the scene and the input on the
    // engine, and they are destroyed in reverse.
    Engine engine{scene};
    InputSystem input{engine};
    GameObject* root = nullptr;
    UIMenusController* controller = nullptr;
    std::vector<std::string> journal;
};

TEST_F(UIMenusTest, StartShowsTheDefaultMenuAndHidesTheOthersEvenInactiveOnes) {
    auto* main = Menu("Main");
    auto* settings = Menu("Settings", false, /*active=*/false);
    // Made without Menu(), so its show and hide events are not recorded. That is why the journal
    // below has two entries for three menus.
    auto* nested = GameObject::Create("Inner", settings->transform())->AddComponent<JournalMenu>();
    nested->journal = &journal;
    Start(main);
    EXPECT_EQ(controller->AllSubMenus().size(), 3u) << "inactive menus are registered too";
    EXPECT_EQ(settings->menuController(), controller);
    EXPECT_EQ(nested->menuController(), controller);
    // The default menu is shown before the others are hidden, and Settings raises its hide event
    // although it was already inactive.
    EXPECT_EQ(journal, (std::vector<std::string>{"show Main", "hide Settings"}));
    EXPECT_TRUE(main->gameObject()->activeSelf());
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Main"}));
}

TEST_F(UIMenusTest, WithoutADefaultEveryMenuIsHiddenAndRaisesOnHide) {
    auto* a = Menu("A", false, false);
    auto* b = Menu("B");
    Start();
    EXPECT_EQ(journal, (std::vector<std::string>{"hide A", "hide B"}));
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    journal.clear();
    // Both menus are already off, yet each raises its hide event again.
    controller->HideAllExcept(nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"hide A", "hide B"}));
}

TEST_F(UIMenusTest, AMenuShownTwiceIsStackedTwiceAndOneHideRemovesBoth) {
    auto* a = Menu("A");
    auto* b = Menu("B");
    Start();
    a->Show();
    b->Show();
    a->Show();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B", "A"}));
    // Hide removes the menu wherever it stands in the stack, so A goes from the bottom and the top
    // and B remains.
    a->Hide();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"B"}));
    controller->HideAllExcept(b);
    EXPECT_TRUE(b->gameObject()->activeSelf()) << "the exception is neither shown nor hidden";
}

TEST_F(UIMenusTest, BackKeyGoesToTheMostRecentMenuThatAcceptsIt) {
    auto* a = Menu("A", /*hideOnBack=*/true);
    auto* b = Menu("B", /*hideOnBack=*/false);
    auto* c = Menu("C", true);
    auto* d = Menu("D", true);
    Start();
    journal.clear();
    BackKey();
    EXPECT_TRUE(journal.empty()) << "an empty stack: nobody is asked";
    a->Show();
    b->Show();
    journal.clear();
    BackKey();
    // The walk starts at the top: B has hideOnBack off and declines, so A below it is asked, hides
    // and ends the walk.
    EXPECT_EQ(journal, (std::vector<std::string>{"back B declined", "hide A", "back A consumed"}));
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"B"}));

    // One release, one menu: with two that accept, only the top one goes.
    c->Show();
    d->Show();
    journal.clear();
    // The stack is now B, C, D. D accepts, so C is not asked even though it would accept as well.
    BackKey();
    EXPECT_EQ(journal, (std::vector<std::string>{"hide D", "back D consumed"}));
    EXPECT_TRUE(c->gameObject()->activeSelf());
}

TEST_F(UIMenusTest, HideWithAnAnimatorWaitsForTheAnimationsEnd) {
    auto* a = Menu("A");
    Animator* anim = Animate(a);
    Start(a);
    engine.Frame(0.125f);
    // Hiding is split in two here: the stack entry goes in this call, the object when the clip
    // ends.
    a->Hide();
    EXPECT_TRUE(a->gameObject()->activeSelf()) << "the Hide trigger plays; the clip ends with DisableNow";
    EXPECT_TRUE(Stack().empty()) << "out of the stack at once";
    // Half of the 0.25 s clip, so its closing event has not come yet.
    engine.Frame(0.125f);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Hiding");

    // Shown again before the end: Hide is reset and Show fires.
    a->Show();
    // Read before the next frame, while the animator has not yet consumed the new trigger.
    EXPECT_FALSE(anim->GetBool("Hide"));
    EXPECT_TRUE(anim->GetBool("Show"));
    // 0.75 s, three times the length of the clip. Had the interrupted hide gone on, the menu would
    // be off by now.
    for (int i = 0; i < 6; ++i) engine.Frame(0.125f);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Shown");

    a->Hide();
    for (int i = 0; i < 6; ++i) engine.Frame(0.125f);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "DisableNow at the end of the clip";
    EXPECT_TRUE(Stack().empty());
}

TEST_F(UIMenusTest, AnimatorSwitchedOffOrWithoutTriggersMeansNoAnimation) {
    auto* a = Menu("A");
    // The animator sits on a child, so it can be switched off while the menu itself stays active.
    auto* animGo = GameObject::Create("Anim", a->transform());
    auto* anim = animGo->AddComponent<Animator>();
    ContentErrors errors;
    anim->controller = AnimatorController::FromJson(Json::parse(kShowHide), "menu.json", errors);
    a->animator = anim;
    animGo->SetActive(false);
    Start(a);
    // Waiting for an animation that cannot play would leave the menu on screen for good, so it is
    // hidden directly and the trigger is left alone.
    a->Hide();
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "the animator's own object is off: hidden at once";
    EXPECT_FALSE(anim->GetBool("Hide"));

    auto* b = Menu("B");
    auto* plain = b->gameObject()->AddComponent<Animator>();
    anim->controller = AnimatorController::FromJson(Json::parse(R"({"parameters": [{"name": "Other", "type": "trigger"}],
        "states": [{"name": "Idle"}]})"), "plain.json", errors);
    // This animator is active and has a controller, but no Hide trigger, which is the second case
    // that must not wait.
    plain->controller = anim->controller;
    b->animator = plain;
    b->Hide();
    EXPECT_FALSE(b->gameObject()->activeSelf()) << "no Hide parameter: hidden at once";
}

// The menus' authored animation (content/anim/UIMenu.json): fades in with a small pop on Show,
// fades out on Hide and switches the panel off at the end, on real time while the game is paused.
TEST_F(UIMenusTest, AuthoredMenuAnimationFadesInAndOutAndEndsWithDisableNow) {
    auto* a = Menu("Settings");
    auto* group = a->gameObject()->AddComponent<ui::CanvasGroup>();
    auto* anim = a->gameObject()->AddComponent<Animator>();
    anim->controller = AssetDatabase::Load<AnimatorController>("anim/UIMenu.json");
    ASSERT_TRUE(anim->controller);
    // With the time scale at 0, an animator on game time would stand still and the panel would
    // neither fade in nor switch off.
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    a->animator = anim;
    // With no default menu the panel is hidden first, so the Show below starts from an inactive
    // object.
    Start();
    Time::SetTimeScale(0.f);
    a->Show();
    // A short frame, to catch the fade while alpha is strictly between 0 and 1. The six after it
    // add 0.3 s, enough to finish.
    engine.Frame(0.05f);
    EXPECT_GT(group->alpha(), 0.f);
    EXPECT_LT(group->alpha(), 1.f);
    for (int i = 0; i < 6; ++i) engine.Frame(0.05f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1.f);

    a->Hide();
    engine.Frame(0.05f);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_LT(group->alpha(), 1.f);
    // 0.25 s after Hide in total, by which time the closing event must have fired.
    for (int i = 0; i < 4; ++i) engine.Frame(0.05f);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "the fade ends by switching the panel off";
    // The time scale is static state, so it is put back to normal before the test ends.
    Time::SetTimeScale(1.f);
}

TEST_F(UIMenusTest, ToEnableOnShowIsSwitchedOnAndNeverOff) {
    auto* a = Menu("A");
    auto* extra = GameObject::Create("Extra", &scene);
    extra->SetActive(false);
    // The extra object is outside the menu, so hiding the menu does not affect it unless the menu
    // switches it off itself.
    a->toEnableOnShow = extra;
    Start();
    a->Show();
    EXPECT_TRUE(extra->activeSelf());
    a->Hide();
    EXPECT_TRUE(extra->activeSelf());
}

TEST_F(UIMenusTest, AMenuWithoutAControllerShowsAndHides) {
    // Placed directly in the scene with no controller above it: showing and hiding must work
    // without a stack to update.
    auto* go = GameObject::Create("Loose", &scene);
    auto* m = go->AddComponent<UIMenuBase>();
    m->Hide();
    EXPECT_FALSE(go->activeSelf());
    m->Show();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(m->menuController(), nullptr);
}

}  // namespace
