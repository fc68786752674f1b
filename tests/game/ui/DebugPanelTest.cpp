/*
 * Works the authored debug panel as a player would, from the hidden switch through the password to
 * its buttons and lists, and checks what reaches the app, the core, the bridge and the game's
 * canvas group. A test first prepares the environment, the features or the bridge's answers, then
 * calls Create to build the panel and usually Unlock to open it. Objects are found by path under
 * the panel's root, and the level and cohort lists are read back as the names of their active
 * children. Buttons are pressed directly, so only the opacity test goes through the event system's
 * raycast.
 */
#include <gtest/gtest.h>

#include "ResultsWorld.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/StyledInputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/Image.h"
#include "game/race/CarDriver.h"
#include "game/ui/MsCounter.h"
#include "game/ui/UIDebug.h"
#include "toolkit/base/PlayMode.h"
#include "toolkit/base/VersionUtils.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIDebugToggle.h"

using namespace lapline;

namespace {

// The authored debug panel over the game, as on a player's device (not the editor), with the
// game's UI under a canvas group of its own.
class DebugPanelTest : public ::testing::Test, public test::ResultsWorld {
protected:
    DebugPanelTest() {
        // Clears a password set in the surrounding environment, which would otherwise replace the
        // authored one that Unlock types.
        env.Set(UIDebugToggle::kPasswordVariable, std::nullopt);
        PlayMode::SetEditor(false);
        gameUi = canvasGo->AddComponent<ui::CanvasGroup>();
    }
    ~DebugPanelTest() override { PlayMode::SetEditor(false); }
    // Passing false leaves the panel before its first frame, for a test that needs the state
    // before the level's warm-up. A failed ASSERT in here returns from Create only, not from the
    // calling test.
    void Create(bool firstFrame = true) {
        GameObject* tmpl = Prefabs::Load("ui/screens/Debug.json");
        ASSERT_NE(tmpl, nullptr);
        root = Instantiate(*tmpl, canvasGo->transform());
        debug = root->GetComponent<UIDebug>();
        toggle = root->GetComponent<UIDebugToggle>();
        // Linked before the first frame; this is the group whose opacity the panel's UI switch
        // changes.
        debug->ui = gameUi;
        if (firstFrame) Frames(1);
    }
    // The panel as the right password leaves it.
    void Unlock() {
        // Four taps are what a locked panel needs; once it is unlocked a single tap opens it.
        TapSwitch(4);
        TypePassword("pitlane");
        ASSERT_TRUE(Find("LockedPanel")->activeSelf());
    }
    // Gives null for an unknown path, but does find switched-off objects, which lets tests read
    // activeSelf on hidden panels.
    GameObject* Find(const std::string& path) {
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Calls the button itself without a pointer or raycast, so it also works on the invisible
    // switch.
    void Press(const std::string& path) {
        GameObject* go = Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<ui::Button>()->Press();
    }
    void TapSwitch(int times) {
        for (int i = 0; i < times; ++i) {
            // The wait comes before each tap, so TapSwitch(3) followed by TapSwitch(1) keeps the
            // same spacing as TapSwitch(4).
            Frames(6);  // 0.1 s apart
            Press("Switch");
        }
    }
    void TypePassword(const std::string& text) {
        auto* field = Find("PasswordPanel/Panel/Field")->GetComponent<ui::StyledInputField>();
        field->SetText(text);
        Press("PasswordPanel/Panel/UnlockButton");
    }
    // Lists only the children that are switched on, in sibling order, so a comparison checks the
    // order of the entries as well.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        Transform* list = debug->searchResultList.get();
        for (int i = 0; i < list->childCount(); ++i)
            if (list->GetChild(i)->gameObject()->activeSelf()) out.push_back(list->GetChild(i)->gameObject()->name());
        return out;
    }
    // Entries returns object names, so each of its strings can be passed here as the last part of
    // the path.
    void Choose(const std::string& entry) { Press("SearchResults/Panel/List/" + entry); }
    std::string Infos() { return debug->infos->text(); }

    ScopedEnv env;
    ui::CanvasGroup* gameUi = nullptr;
    GameObject* root = nullptr;
    UIDebug* debug = nullptr;
    UIDebugToggle* toggle = nullptr;
};

TEST_F(DebugPanelTest, TheHiddenSwitchOpensThePasswordEntryAndTheAuthoredPasswordUnlocksThePanel) {
    Create();
    EXPECT_FALSE(Find("LockedPanel")->activeSelf());
    EXPECT_EQ(Find("Switch")->GetComponent<ui::CanvasGroup>()->alpha(), 0.f) << "invisible on a device";
    TapSwitch(3);
    EXPECT_FALSE(Find("PasswordPanel")->activeSelf());
    TapSwitch(1);
    EXPECT_TRUE(Find("PasswordPanel")->activeSelf());
    TypePassword("wrong");
    EXPECT_FALSE(Find("LockedPanel")->activeSelf());
    // No new taps are needed: the entry still takes a password after a wrong one.
    TypePassword("pitlane");
    EXPECT_TRUE(Find("LockedPanel")->activeSelf());
    EXPECT_FALSE(Find("PasswordPanel")->activeSelf());
    Press("LockedPanel/Panel/CloseButton");
    EXPECT_FALSE(Find("LockedPanel")->activeSelf());
    TapSwitch(1);
    EXPECT_TRUE(Find("LockedPanel")->activeSelf()) << "unlocked: one tap opens it";
}

TEST_F(DebugPanelTest, ThePasswordFromTheEnvironmentReplacesTheAuthoredOne) {
    // Set before Create, so the panel never exists without the replacement password.
    env.Set(UIDebugToggle::kPasswordVariable, "grid-start");
    Create();
    TapSwitch(4);
    TypePassword("pitlane");
    EXPECT_FALSE(Find("LockedPanel")->activeSelf());
    TypePassword("grid-start");
    EXPECT_TRUE(Find("LockedPanel")->activeSelf());
}

TEST_F(DebugPanelTest, TheInfoShowsVersionAndCohortAndTheCoinAndLevelButtonsReachTheApp) {
    Create();
    Unlock();
    const auto version = VersionUtils::GetVersionData();
    ASSERT_TRUE(version);
    // "A" is the cohort TestBridge starts with.
    EXPECT_EQ(Infos(), "Version : " + version->GetFullDebugVersion() + "\n A/B Cohort : A");
    int quits = 0;
    app->onGameExited += [&] { ++quits; };
    Press("LockedPanel/Panel/RichButton");
    EXPECT_EQ(app->GetCurrencies(), 100000);
    Press("LockedPanel/Panel/PoorButton");
    EXPECT_EQ(app->GetCurrencies(), 0);
    Press("LockedPanel/Panel/LevelUpButton");
    EXPECT_EQ(app->GetPlayerLevel(), 1);
    // The one quit so far comes from the level-up button; adding or removing coins does not leave
    // the game.
    EXPECT_EQ(quits, 1);
    Press("LockedPanel/Panel/QuitLevelButton");
    EXPECT_EQ(quits, 2);
    // Written straight to the field, so no call is recorded and the last entry checked below comes
    // from the reset.
    bridge->cohort = "B";
    Press("LockedPanel/Panel/ResetDataButton");
    EXPECT_EQ(app->GetPlayerLevel(), 0);
    EXPECT_NE(Infos().find("A/B Cohort : "), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix whatever cohort name follows it.
    EXPECT_EQ(bridge->calls.back().rfind("SetPlayerCohort", 0), 0u) << "the reset forgets the cohort";
}

TEST_F(DebugPanelTest, ASectionChosenForcesTheNextLevelOnlyUntilTheDefaultLevelsAreChosen) {
    Create();
    Unlock();
    Press("LockedPanel/Panel/OpenLevelsButton");
    EXPECT_TRUE(Find("SearchResults")->activeSelf());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"DEFAULT LEVELS", "Oval", "Hairpin", "Chicane"}));
    Choose("Chicane");
    EXPECT_FALSE(core->debugForcedLevel) << "the quit's warm-up has used it up";
    // The forced choice has been consumed, so its effect shows in the level now warmed up: one
    // section, the chosen one.
    ASSERT_EQ(core->CurrentLevelPrefabs().size(), 1u);
    EXPECT_EQ(core->CurrentLevelPrefabs()[0]->gameObject()->name(), "Chicane");

    // Forced, then the default levels chosen before any warm-up used it: cleared.
    Press("LockedPanel/Panel/OpenLevelsButton");
    Frames(1);
    // Set by hand because choosing an entry would quit and warm up at once, using the value before
    // it could be seen to be cleared.
    core->debugForcedLevel = std::vector<Ref<Section>>{progression->sections[1]};
    // One default entry plus three sections; a list that was appended to would hold eight.
    EXPECT_EQ(Entries().size(), 4u) << "the list is rebuilt, not appended to";
    Choose("DEFAULT LEVELS");
    EXPECT_FALSE(core->debugForcedLevel);
}

TEST_F(DebugPanelTest, TheCohortListNamesEachCohortOnceRunningTestsAboveTheSeparator) {
    bridge->abTests = {"B", "C"};
    // B is also a running test and D occurs twice, so the list has to drop repeats both against
    // the running tests and among the features.
    for (const char* cohort : {"B", "D", "D", "E"}) {
        ABFeature f;
        f.id = std::string("F") + cohort;
        f.modifierCohort = {{cohort, true}};
        features->def->features.push_back(f);
    }
    Create();
    Unlock();
    Press("LockedPanel/Panel/OpenAbCohortsButton");
    // B and C keep the bridge's order above the separator; below it come only the feature cohorts
    // without a running test, each marked [OFF].
    EXPECT_EQ(Entries(), (std::vector<std::string>{"NO COHORT", "B", "C", "========================", "[OFF]D", "[OFF]E"}));
    Choose("C");
    EXPECT_EQ(bridge->cohort, "C");
    EXPECT_NE(Infos().find("A/B Cohort : C"), std::string::npos);
    Press("LockedPanel/Panel/OpenAbCohortsButton");
    Frames(1);
    Choose("[OFF]E");
    // The mark is part of the entry's name only; the bridge receives the bare cohort.
    EXPECT_EQ(bridge->cohort, "E");
    Press("LockedPanel/Panel/OpenAbCohortsButton");
    Frames(1);
    Choose("NO COHORT");
    EXPECT_EQ(bridge->cohort, "");
}

TEST_F(DebugPanelTest, WithNoTestsRunningTheListStillHasNoCohortTheSeparatorAndTheFeatureCohorts) {
    ABFeature f;
    f.id = "Feature";
    f.modifierCohort = {{"X", true}};
    features->def->features.push_back(f);
    Create();
    Unlock();
    Press("LockedPanel/Panel/OpenAbCohortsButton");
    // The three features ResultsWorld sets up name no cohort, so they add no entries here.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"NO COHORT", "========================", "[OFF]X"}));
    Choose("========================");  // does nothing
    EXPECT_EQ(bridge->cohort, "A");
}

TEST_F(DebugPanelTest, HidingTheUiOnlyChangesItsOpacityItsControlsStillTakeTaps) {
    Create();
    Unlock();
    GameObject* gameButton = Rect("GameButton", {0, -700}, {300, 120});
    // The image gives the raycast a graphic to hit.
    gameButton->AddComponent<ui::Image>();
    gameButton->AddComponent<ui::Button>();
    // The button was added after the panel, so the panel is moved back to the end, over the game's
    // controls.
    root->transform()->SetAsLastSibling();
    Find("LockedPanel")->SetActive(false);
    auto* showUi = Find("LockedPanel/Panel/ShowUIToggle")->GetComponent<ui::Toggle>();
    showUi->SetIsOn(false);
    EXPECT_EQ(gameUi->alpha(), 0.f);
    std::vector<GameObject*> hits;
    // The canvas has two units to a pixel here: 700 units below the centre are 350 pixels, so the
    // button's middle is at (270, 130) on the 540 by 960 screen.
    ui::UIEventSystem::Current()->RaycastAll({270.f, 480.f - 350.f}, hits);
    // Looks for the button anywhere among the hits, since other objects may lie over the same
    // point.
    EXPECT_NE(std::find(hits.begin(), hits.end(), gameButton), hits.end());
    showUi->SetIsOn(true);
    EXPECT_EQ(gameUi->alpha(), 1.f);
    EXPECT_EQ(root->GetComponent<ui::CanvasGroup>()->alpha(), 1.f) << "the panel keeps its own opacity";
}

TEST_F(DebugPanelTest, TheSpeedReadoutStartsHiddenWaitsForACarThenShowsItsWholeSpeed) {
    // No frame has run, so no level is warmed up and there is no current player yet.
    Create(false);
    auto* readout = Find("Speed")->GetComponent<MsCounter>();
    // Assigned by hand because Update is called before the readout has had a frame in which to
    // find the app itself.
    readout->appController = app;
    readout->targetText->SetText("untouched");
    ASSERT_EQ(core->CurrentPlayer(), nullptr) << "no warm-up yet";
    readout->Update();
    EXPECT_EQ(readout->targetText->text(), "untouched");

    Frames(1);
    Unlock();
    GameObject* speed = Find("Speed");
    EXPECT_FALSE(speed->activeSelf()) << "not visible at start";
    Press("LockedPanel/Panel/SpeedButton");
    EXPECT_TRUE(speed->activeSelf());
    EXPECT_EQ(readout->appController.get(), app) << "found in the scene";
    PlayToRace();
    // The fraction is cut off, not rounded: 23.7 must read 23, where rounding would give 24.
    PlayerCar()->driver->currentSpeed = 23.7f;
    // Updated directly, since a whole frame would also run the race and could change the speed
    // just set.
    readout->Update();
    EXPECT_EQ(readout->targetText->text(), "23ms");
    Press("LockedPanel/Panel/SpeedButton");
    EXPECT_FALSE(speed->activeSelf());
}

}  // namespace
