#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/app/AppController.h"
#include "game/app/AppSettings.h"
#include "game/app/SavedData.h"
#include "game/app/SavedDataController.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/GameEventsRecorder.h"
#include "game/core/Section.h"
#include "game/race/RaceDrawer.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"
#include "game/ui/ButtonSounds.h"
#include "game/ui/UIConfirmPopup.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIDrawing.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UISection.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/bridge/IZandle.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"

namespace lapline {
namespace {

// The publisher bridge's outside side, holding the interstitial until the test lets it end and
// answering the consent question as told.
class HeldAdsAdapter final : public IZandle {
public:
    std::function<void()> interstitialDone;
    bool gdprApplies = false;

    std::vector<std::string> GetAbTests() override { return {}; }
    std::string GetPlayerCohort() override { return "Control"; }
    void SetPlayerCohort(std::optional<std::string>) override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo(std::function<void(bool)> cb, std::optional<std::string>) override { cb(false); }
    void ShowInterstitial(std::function<void()> onComplete) override { interstitialDone = std::move(onComplete); }
    void OnGameStarted(const std::string&) override {}
    void OnGameFinished(bool, float, const std::string&) override {}
    void RequestGdprApplicability(std::function<void(bool)> cb) override { cb(gdprApplies); }
    void ShowGDPRSettings() override {}
    void ShowGDPRBanner() override {}
    void ShowBanner() override {}
    void ShowCrossPromo() override {}
    void HideCrossPromo() override {}
    const char* FullTypeName() const override { return "HeldAdsAdapter"; }
};

// The game's main scene with its UI root, headless, the saved record and events file in a fresh
// folder, the bridge's outside side held by the test.
class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() {
        Time::Reset();
        previousOptions = LaunchOptions::Current();
        LaunchOptions options = previousOptions;
        options.seed = 7;
        options.eventsFile = data.Path() + "/events.jsonl";
        LaunchOptions::SetCurrent(options);
        DataDir::SetOverride(data.Path());
        Scene::SetCurrent(&scene);
        ContentErrors errors;
        loaded = Prefabs::LoadScene("scenes/main.json", scene, errors);
        errors.Report();
        app = scene.FindObjectOfType<AppController>();
        core = scene.FindObjectOfType<CoreController>();
        root = scene.FindObjectOfType<UIRootController>();
        if (MetaZandle* zandle = MetaZandle::Instance()) {
            auto fake = std::make_unique<HeldAdsAdapter>();
            ads = fake.get();
            zandle->ReplaceSource(std::move(fake));
        }
        if (auto* provider = scene.FindObjectOfType<ToolkitABCohortProvider>()) provider->SetPlayerCohort("Control");
        if (ABFeaturesController* features = ABFeaturesController::Instance()) features->ClearCache();
        Frames(2);
    }
    ~ScreensTest() override {
        Time::SetTimeScale(1.f);
        scene.Clear();
        Scene::SetCurrent(nullptr);
        DataDir::SetOverride("");
        LaunchOptions::SetCurrent(previousOptions);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    GameObject* Find(const std::string& path) const {
        Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    bool Shown(const std::string& path) const {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    template <class T> T* Get(const std::string& path) const {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The menus of the root that are switched on.
    std::vector<std::string> ShownMenus() const {
        std::vector<std::string> names;
        for (UIMenu* m : root->gameObject()->GetComponentsInChildren<UIMenu>())
            if (m->gameObject()->parent() == root->gameObject()) names.push_back(m->gameObject()->name());
        return names;
    }
    // A complete route along the section's centre path, as if drawn.
    void GiveRoute() {
        RaceDrawer* drawer = core->CurrentDrawer();
        ASSERT_TRUE(drawer && core->CurrentSection());
        const auto& path = core->CurrentSection()->basePath;
        drawer->path = std::vector<glm::vec3>(path.begin(), path.end());
        drawer->path->push_back(path.front());
        drawer->smoothed_path = drawer->path;
    }
    // From the main menu into a race, through the game's own operations; the hide clips played.
    void IntoRace() {
        app->Go();
        GiveRoute();
        core->StartRace();
        Frames(20);
    }
    void BackKey() {
        WindowEvent e;
        e.type = WindowEvent::Type::KeyDown;
        e.key = Key::Escape;
        input.Push(e);
        e.type = WindowEvent::Type::KeyUp;
        input.Push(e);
        Frames(2);
    }
    static bool OnStack(const UIMenuBase* menu) {
        for (const auto& m : menu->menuController()->popupStack)
            if (m.get() == menu) return true;
        return false;
    }
    std::vector<Json> Events() {
        if (auto* recorder = scene.FindObjectOfType<GameEventsRecorder>()) recorder->Flush();
        std::ifstream in(data.Path() + "/events.jsonl");
        std::vector<Json> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }

    LaunchOptions previousOptions;
    LogCapture log;
    TempFolder data;
    Scene scene{"main"};
    Engine engine{scene};
    InputSystem input{engine};
    PhysicsSystem physics{engine};
    ui::UISystem uiSystem{engine, nullptr};
    bool loaded = false;
    AppController* app = nullptr;
    CoreController* core = nullptr;
    UIRootController* root = nullptr;
    HeldAdsAdapter* ads = nullptr;
};

// One screen per phase: the main menu at start (level 1, best 0 for a new player), nothing while
// drawing, the HUD while racing, the main menu again after quitting.
TEST_F(ScreensTest, EachPhaseShowsItsScreen) {
    ASSERT_TRUE(loaded && app && core && root && ads);
    EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(Get<UIIncrementableCounter>("MainMenu/Top/Level")->currentValue(), 1);
    EXPECT_EQ(Get<UIIncrementableCounter>("MainMenu/Top/Best/Score")->currentValue(), 0);
    EXPECT_TRUE(Shown("Hud/Drawing"));
    // Leaving a game before any route is complete comes back to the main menu.
    app->Go();
    Frames(20);
    EXPECT_TRUE(ShownMenus().empty());
    app->Quit();
    Frames(20);
    EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MainMenu"});

    app->Go();
    Frames(20);
    EXPECT_TRUE(ShownMenus().empty());
    EXPECT_TRUE(Shown("Hud/Drawing/Finger"));

    GiveRoute();
    core->StartRace();
    Frames(20);
    EXPECT_EQ(ShownMenus(), std::vector<std::string>{"CoreGame"});
    EXPECT_FALSE(Shown("Hud/Drawing"));
    const Section* section = core->CurrentSection();
    ASSERT_TRUE(section);
    EXPECT_EQ(Get<TextWrapper>("CoreGame/Laps/Value")->text(), "1/" + std::to_string(section->turnsToDo));

    // Quitting the race keeps its complete route: the level is warmed up again for a replay, with
    // no menu, straight to the start and redraw controls.
    app->Quit();
    Frames(20);
    EXPECT_TRUE(ShownMenus().empty());
    EXPECT_TRUE(core->GameStateMachine.CurrentState() == &core->GS_WAIT_FOR_START);
    EXPECT_TRUE(Shown("Hud/Drawing/StartHint"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// After a revive the player draws again on the same section: the guide comes back with its
// finger and start marker, and a completed route shows the start control again.
TEST_F(ScreensTest, AReviveBringsTheDrawingGuideBack) {
    ASSERT_TRUE(loaded && app && core && root);
    IntoRace();
    ASSERT_FALSE(Shown("Hud/Drawing"));
    core->CurrentSection()->onRunnerDidCrash.Invoke(core->CurrentSection()->player.get());
    ASSERT_TRUE(core->GameStateMachine.CurrentState() == &core->GS_GAME_OVER);
    Frames(5);
    core->Revive();
    Frames(5);
    EXPECT_TRUE(Shown("Hud/Drawing/Finger"));
    EXPECT_TRUE(Shown("Hud/Drawing/Start"));
    EXPECT_FALSE(Shown("Hud/Drawing/StartHint"));
    EXPECT_FALSE(core->CurrentDrawer()->IsPathReady());
    GiveRoute();
    core->CurrentDrawer()->OnDrawDone.Invoke();
    Frames(5);
    EXPECT_TRUE(core->GameStateMachine.CurrentState() == &core->GS_WAIT_FOR_START);
    EXPECT_TRUE(Shown("Hud/Drawing/StartHint"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A warm-up that keeps a complete route (a replay after a crash) shows no menu.
TEST_F(ScreensTest, AReplayWithTheKeptRouteShowsNoMenu) {
    ASSERT_TRUE(loaded && root);
    app->Go();
    GiveRoute();
    ASSERT_TRUE(core->CurrentDrawer()->IsPathReady());
    app->Quit();
    Frames(20);
    EXPECT_TRUE(ShownMenus().empty());
    EXPECT_TRUE(Shown("Hud/Drawing/StartHint"));
    EXPECT_TRUE(Shown("Hud/Drawing/RetryHint"));
}

// The turn counter follows the player's car only.
TEST_F(ScreensTest, OnlyThePlayersTurnsCount) {
    ASSERT_TRUE(loaded && root);
    IntoRace();
    Section* section = core->CurrentSection();
    ASSERT_TRUE(section && section->player && section->drivers.size() > 1);
    SplineRunner* other = nullptr;
    for (const auto& d : section->drivers)
        if (d != section->player) other = d.get();
    ASSERT_TRUE(other);
    other->racer->currentTurn = 2;
    section->onRunnerEndTurn.Invoke(other);
    const std::string turns = "/" + std::to_string(section->turnsToDo);
    EXPECT_EQ(Get<TextWrapper>("CoreGame/Laps/Value")->text(), "1" + turns);
    section->player->racer->currentTurn = 2;
    section->onRunnerEndTurn.Invoke(section->player.get());
    EXPECT_EQ(Get<TextWrapper>("CoreGame/Laps/Value")->text(), "2" + turns);
}

// The row: the level's number (complete), one marker per section, the last with the next level's
// number; completing a section marks it current and complete, the next change moves "Current".
TEST_F(ScreensTest, SectionMarkersFollowTheSections) {
    ASSERT_TRUE(loaded && root);
    IntoRace();
    auto* row = Get<UILevelSectionsProgression>("CoreGame/Top/Sections");
    ASSERT_TRUE(row && row->startSection);
    const std::size_t count = core->CurrentLevelPrefabs().size();
    ASSERT_GE(count, 1u);
    ASSERT_EQ(row->sections.size(), count);
    EXPECT_TRUE(row->startSection->IsComplete());
    EXPECT_EQ(row->startSection->levelTxt->text(), "1");
    EXPECT_EQ(row->sections.back()->levelTxt->text(), "2");
    EXPECT_TRUE(row->sections.back()->levelCont->activeSelf());
    if (count > 1) {
        EXPECT_FALSE(row->sections.front()->levelCont->activeSelf());
    }
    EXPECT_TRUE(row->sections[0]->IsCurrent());
    EXPECT_FALSE(row->sections[0]->IsComplete());
    core->onSectionCompleted.Invoke();
    EXPECT_TRUE(row->sections[0]->IsCurrent());
    EXPECT_TRUE(row->sections[0]->IsComplete());
    // A level of three sections: the first marker is current, only the last carries a number.
    const Ref<Section> tmpl = core->CurrentLevelPrefabs().front();
    core->debugForcedLevel = std::vector<Ref<Section>>{tmpl, tmpl, tmpl};
    core->Warmup(core->CurrentLevelIdx() + 1);  // another level index: the route is not kept
    IntoRace();
    ASSERT_EQ(core->CurrentLevelPrefabs().size(), 3u);
    ASSERT_EQ(row->sections.size(), 3u);
    EXPECT_FALSE(row->sections[0]->levelCont->activeSelf());
    EXPECT_FALSE(row->sections[1]->levelCont->activeSelf());
    EXPECT_EQ(row->sections[2]->levelTxt->text(), "2");
    EXPECT_TRUE(row->sections[0]->IsCurrent());
    EXPECT_FALSE(row->sections[1]->IsCurrent() || row->sections[1]->IsComplete());
    // Shown again (a revive), the row is rebuilt: still one marker per section.
    core->Revive();
    Frames(1);
    EXPECT_EQ(row->sections.size(), 3u);
    EXPECT_EQ(row->sectionsCont->childCount(), 3);
}

// Quitting from the HUD freezes the race while the pop-up asks; cancel resumes; confirm resumes
// and quits only when the bridge's interstitial has ended.
TEST_F(ScreensTest, QuitIsConfirmedAndWaitsForTheInterstitial) {
    ASSERT_TRUE(loaded && root && ads);
    IntoRace();
    auto* hud = Get<UICoreGame>("CoreGame");
    ASSERT_TRUE(hud);
    hud->TryQuit();
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(Shown("CoreGame/QuitConfirm"));
    Get<ui::Button>("CoreGame/QuitConfirm/Panel/Cancel")->Press();
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(core->GameStateMachine.CurrentState() == &core->GS_RACING);

    hud->TryQuit();
    Get<ui::Button>("CoreGame/QuitConfirm/Panel/Confirm")->Press();
    Frames(3);
    EXPECT_EQ(Time::timeScale(), 1.f);
    ASSERT_TRUE(ads->interstitialDone);
    EXPECT_TRUE(core->GameStateMachine.CurrentState() == &core->GS_RACING) << "quit before the interstitial ended";
    EXPECT_EQ(ShownMenus(), std::vector<std::string>{"CoreGame"});
    ads->interstitialDone();
    Frames(20);
    // Warmed up again (for a replay of the kept route): the race and its HUD are gone.
    EXPECT_TRUE(core->GameStateMachine.CurrentState() == &core->GS_WAIT_FOR_START);
    EXPECT_TRUE(ShownMenus().empty());
}

// The pop-up: without a cancel action its cancel button hides; the back key still hides it and is
// consumed (the menu below keeps showing).
TEST_F(ScreensTest, ConfirmPopupBackKeyIsCancel) {
    ASSERT_TRUE(loaded && root);
    IntoRace();
    auto* popup = Get<UIConfirmPopup>("CoreGame/QuitConfirm");
    ASSERT_TRUE(popup);
    int confirmed = 0, cancelled = 0;
    popup->Show([&] { ++confirmed; }, nullptr);
    Frames(1);
    EXPECT_FALSE(Shown("CoreGame/QuitConfirm/Panel/Cancel"));
    BackKey();
    EXPECT_FALSE(OnStack(popup));
    EXPECT_TRUE(Shown("CoreGame"));
    EXPECT_EQ(confirmed, 0);

    popup->Show([&] { ++confirmed; }, [&] { ++cancelled; });
    Frames(1);
    EXPECT_TRUE(Shown("CoreGame/QuitConfirm/Panel/Cancel"));
    EXPECT_TRUE(OnStack(popup));
    BackKey();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(OnStack(popup));
    EXPECT_TRUE(Shown("CoreGame"));
    popup->Show([&] { ++confirmed; }, [&] { ++cancelled; });
    popup->Confirm();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 1);
}

// Settings: the switches show the saved settings, write them through at once, and the privacy
// button follows the bridge's answer at each opening.
TEST_F(ScreensTest, SettingsWriteThroughAndPrivacyFollowsTheBridge) {
    ASSERT_TRUE(loaded && root && ads);
    auto* menu = Get<UIMainMenu>("MainMenu");
    ASSERT_TRUE(menu && menu->settings);
    auto* sound = Get<ui::Toggle>("MainMenu/Settings/Panel/SoundRow/SoundToggle");
    auto* vibration = Get<ui::Toggle>("MainMenu/Settings/Panel/VibrationRow/VibrationToggle");
    ASSERT_TRUE(sound && vibration);
    // A fresh record: vibration on, audio off.
    EXPECT_FALSE(sound->isOn());
    EXPECT_TRUE(vibration->isOn());

    ads->gdprApplies = false;
    menu->OpenSettings();
    Frames(1);
    EXPECT_TRUE(Shown("MainMenu/Settings"));
    EXPECT_FALSE(Shown("MainMenu/Settings/Panel/Privacy"));
    sound->SetIsOn(true);
    EXPECT_TRUE(AppSettings::Instance()->AudioEnabled());
    EXPECT_EQ(ButtonSoundsController::Instance()->clicksPlayed(), 1);  // a switch clicks too
    SafeFile::Flush();
    std::ifstream file(data.Path() + "/player.json");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\"audioEnabled\":true"), std::string::npos) << text.str();
    vibration->SetIsOn(false);
    EXPECT_FALSE(AppSettings::Instance()->VibrationsEnabled());
    BackKey();
    Frames(20);
    EXPECT_FALSE(Shown("MainMenu/Settings"));
    EXPECT_TRUE(Shown("MainMenu"));

    ads->gdprApplies = true;
    menu->OpenSettings();
    Frames(1);
    EXPECT_TRUE(Shown("MainMenu/Settings/Panel/Privacy"));
    EXPECT_TRUE(sound->isOn());
    EXPECT_FALSE(vibration->isOn());
}

// The drawing guide: checkpoint marker off when the definitions use no checkpoints, even after a
// redraw; drawing hides start and finger; a complete route offers start and redraw; a redraw
// brings the finger back at the path's first point.
TEST_F(ScreensTest, DrawingGuideFollowsTheDrawing) {
    ASSERT_TRUE(loaded && root && core->def);
    auto* drawing = Get<UIDrawing>("Hud/Drawing");
    ASSERT_TRUE(drawing && drawing->core);
    const bool useCheckpoints = core->def->player.useCheckpoints;
    core->def->player.useCheckpoints = false;
    drawing->StartRedraw(false);
    EXPECT_FALSE(Shown("Hud/Drawing/Checkpoint"));
    core->def->player.useCheckpoints = true;
    drawing->StartRedraw(false);
    EXPECT_TRUE(Shown("Hud/Drawing/Checkpoint"));
    core->def->player.useCheckpoints = useCheckpoints;

    app->Go();
    RaceDrawer* drawer = core->CurrentDrawer();
    ASSERT_TRUE(drawer);
    drawer->onDrawStart.Invoke();
    EXPECT_FALSE(Shown("Hud/Drawing/Start"));
    EXPECT_FALSE(Shown("Hud/Drawing/Finger"));
    drawer->onDrawStop.Invoke();
    EXPECT_TRUE(Shown("Hud/Drawing/Start"));
    EXPECT_TRUE(Shown("Hud/Drawing/Finger"));
    EXPECT_EQ(log.CountOf("ui ondrawstart"), 1);
    EXPECT_EQ(log.CountOf("ui ondrawstop"), 1);

    Frames(30);
    EXPECT_GT(drawing->currentWayPointIndex, 0);
    core->onRaceCanStart.Invoke();
    EXPECT_TRUE(Shown("Hud/Drawing/StartHint"));
    EXPECT_TRUE(Shown("Hud/Drawing/RetryHint"));
    EXPECT_FALSE(Shown("Hud/Drawing/Finger"));
    Get<ui::Button>("Hud/Drawing/RetryHint")->Press();
    EXPECT_FALSE(Shown("Hud/Drawing/StartHint"));
    EXPECT_FALSE(Shown("Hud/Drawing/RetryHint"));
    EXPECT_TRUE(Shown("Hud/Drawing/Finger"));
    EXPECT_EQ(drawing->currentWayPointIndex, 0);
    EXPECT_EQ(drawing->currentPointToTarget, core->CurrentSection()->basePath.front());
    EXPECT_TRUE(core->GameStateMachine.CurrentState() == &core->GS_STARTED);
}

// A path whose points all lie within one step: at most 50 points are skipped in a frame, and the
// finger wraps round to the start.
TEST_F(ScreensTest, FingerSkipsAtMostFiftyPointsAndWraps) {
    ASSERT_TRUE(loaded && root);
    auto* drawing = Get<UIDrawing>("Hud/Drawing");
    Section* section = core->CurrentSection();
    ASSERT_TRUE(drawing && section);
    app->Go();
    const glm::vec3 p = section->basePath.front();
    section->basePath.assign(120, p);
    drawing->currentWayPointIndex = 0;
    drawing->currentPointToTarget = p;
    drawing->UpdateFingerToPath(1.f / 60.f);
    EXPECT_EQ(drawing->currentWayPointIndex, 50);
    drawing->UpdateFingerToPath(1.f / 60.f);
    drawing->UpdateFingerToPath(1.f / 60.f);
    EXPECT_EQ(drawing->currentWayPointIndex, 150 % 120);
}

// The events file names each screen shown and hidden, once per change, and each control clicked
// by its path, in the order they happened.
TEST_F(ScreensTest, EventsRecordScreensAndClicks) {
    ASSERT_TRUE(loaded && root);
    Get<UIMainMenu>("MainMenu")->Show();  // already shown: no second line
    ButtonSoundsController* sounds = ButtonSoundsController::Instance();
    ASSERT_TRUE(sounds);
    const int clicks = sounds->clicksPlayed();
    Get<ui::Button>("MainMenu/Play")->Press();
    Frames(1);
    EXPECT_EQ(sounds->clicksPlayed(), clicks + 1);  // the common click sound
    std::vector<std::string> seen;
    for (const Json& line : Events()) {
        const std::string event = line["event"];
        if (event == "onShow" || event == "onHide") seen.push_back(event + " " + line["menu"].get<std::string>());
        else if (event == "click") seen.push_back("click " + line["control"].get<std::string>());
        else if (event == "onGameStarted") seen.push_back(event);
    }
    const std::vector<std::string> expected{"onShow MainMenu", "click UIRoot/MainMenu/Play", "onGameStarted",
                                            "onHide MainMenu"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace lapline

namespace lapline {
namespace {

// The hand under the finger: never shown nor moved while the definitions leave it off; shown at
// the pointer while the screen is touched once they ask for it, hidden when the touch ends.
TEST_F(ScreensTest, HumanHandFollowsTheTouchOnlyWhenAsked) {
    ASSERT_TRUE(loaded && root);
    auto* hand = Get<UIDisplayOnTouch>("HumanHand");
    ASSERT_TRUE(hand && hand->coreDef && hand->humanHandAnim);
    const bool asked = hand->coreDef->showHumanHand;
    auto touch = [&](bool down, glm::vec2 at) {
        WindowEvent e;
        e.type = down ? WindowEvent::Type::MouseDown : WindowEvent::Type::MouseUp;
        e.button = 0;
        e.position = at;
        input.Push(e);
        Frames(2);
    };
    hand->coreDef->showHumanHand = false;
    const glm::vec3 rest = hand->humanHandAnim->transform()->position();
    touch(true, {100.f, 200.f});
    EXPECT_FALSE(hand->isShown);
    EXPECT_EQ(hand->humanHandAnim->transform()->position(), rest);
    touch(false, {100.f, 200.f});

    hand->coreDef->showHumanHand = true;
    touch(true, {120.f, 300.f});
    EXPECT_TRUE(hand->isShown);
    EXPECT_EQ(glm::vec2(hand->humanHandAnim->transform()->position()), glm::vec2(120.f, 300.f));
    touch(false, {120.f, 300.f});
    EXPECT_FALSE(hand->isShown);
    hand->coreDef->showHumanHand = asked;
}

}  // namespace
}  // namespace lapline
