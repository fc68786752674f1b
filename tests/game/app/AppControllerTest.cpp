/*
 * Plays whole games through AppController on a real core controller and checks what they leave
 * behind: the record file, the events raised, the number of saves, the preferences and the calls
 * to the publisher. The fixture wires the objects while they are inactive, wakes them, then adds
 * listeners that log event names and count saves. A test usually runs Frame() once to reach the
 * warm-up of the stored level, moves on with PlayToRace, and ends the race with PlayerWins or
 * PlayerCrashes. TakeRaised and TakeSaves empty their logs, so a check covers just what happened
 * since the last take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/TempFolder.h"
#include "game/app/AppController.h"
#include "game/app/AppSettings.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUType.h"
#include "game/core/CoreTestWorld.h"
#include "services/RecordingSdks.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/analytics/AnalyticsController.h"
#include "services/bridge/BrelvikAdapter.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/base/PlayMode.h"

using namespace lapline;

namespace {
using Names = std::vector<std::string>;
const std::string kFreshText = R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false})";

// The game scene around a real core controller: the saved record in a fresh data folder, the
// settings owner, the application controller, and the services (cohorts, features, publisher
// bridge, analytics) with the outside SDKs recorded. Levels 0–9 have one section each.
class AppControllerTest : public ::testing::Test, public test::CoreWorld {
protected:
    AppControllerTest() {
        DataDir::SetOverride(data.Path());
        // Reset follows the override so that the preferences are loaded again from the new folder,
        // not kept from an earlier test.
        PlayerPrefs::Reset();
        for (const char* n : {"Oval", "Hairpin", "Chicane"}) progression->sections.push_back(MakeSection(n, 1));
        MakeRacers(2);
        AddLevel(10, 1, {{1, 1}});
        Build();

        GameObject* services = GameObject::Create("Services", &scene);
        // Both objects stay inactive until the references across them are set: analytics on this
        // one needs the app, which is created further down.
        services->SetActive(false);
        provider = services->AddComponent<ToolkitABCohortProvider>();
        provider->cohortsDef = std::make_shared<ABCohortsDef>();
        provider->cohortsDef->cohortPercentageChance = 0.5f;
        provider->cohortsDef->cohorts = {"B"};
        features = services->AddComponent<ABFeaturesController>();
        features->cohortProvider = provider;
        features->def = std::make_shared<ABFeaturesDef>();
        ABFeature onForB;
        onForB.id = "OnForB";
        onForB.modifierCohort = {{"B", true}};
        features->def->features = {onForB};
        services->AddComponent<MetaZandle>()->cohortProvider = provider;

        GameObject* appObject = GameObject::Create("App", &scene);
        appObject->SetActive(false);
        saved = appObject->AddComponent<SavedDataController>();
        appObject->AddComponent<AppSettings>()->savedDataController = saved;
        app = appObject->AddComponent<AppController>();
        app->coreGame = core;
        app->savedDataController = saved;
        services->AddComponent<AnalyticsController>()->app = Ref<Component>(app);

        services->SetActive(true);
        appObject->SetActive(true);
        // The listeners come after activation, so nothing raised while the objects wake is logged.
        // The "core." prefix tells the core controller's events from the app's, and raised keeps
        // them in the order they fire.
        const std::vector<std::pair<Event<>*, const char*>> events{
            {&app->onGameExited, "onGameExited"},       {&app->onCurrenciesChanged, "onCurrenciesChanged"},
            {&app->onLevelChanged, "onLevelChanged"},   {&app->onLevelCleared, "onLevelCleared"},
            {&app->onBestScoreChanged, "onBestScoreChanged"}, {&app->onCohortChanged, "onCohortChanged"},
            {&core->onWarmup, "core.onWarmup"},         {&core->onGameStarted, "core.onGameStarted"}};
        for (auto [event, name] : events) *event += [this, name = std::string(name)] { raised.push_back(name); };
        saved->onStoredPlayerDataUpdated += [this] { ++saves; };
    }
    ~AppControllerTest() override {
        // The scene goes first, while the data folder is still the temporary one; the preferences
        // are then dropped from memory so that the next test does not see them.
        scene.Clear();
        PlayerPrefs::Reset();
        DataDir::SetOverride("");
    }

    std::string RecordFile() { return data.Read("player.json"); }
    std::int64_t Count(const SavedDataTUType& key) { return saved->SavedData().inventory.GetCount(key); }
    Names TakeRaised() { return std::exchange(raised, {}); }
    int TakeSaves() { return std::exchange(saves, 0); }
    std::string State() const { return core->StateName(core->GameStateMachine.CurrentState()); }
    SplineRunner* PlayerCar() const { return core->CurrentSection()->player.get(); }
    // From the menu to a running race.
    void PlayToRace() {
        // Expects the warm-up state: Go leads to the route drawing, and the race is started once
        // the route is complete.
        app->Go();
        CompleteRoute(*core->CurrentDrawer());
        core->StartRace();
    }
    // Raises the section's own event, so the result comes from the core controller's listeners
    // without simulating a race.
    void PlayerWins() { core->CurrentSection()->onRunnerWin.Invoke(PlayerCar()); }
    void PlayerCrashes() { core->CurrentSection()->onRunnerDidCrash.Invoke(PlayerCar()); }
    Names PublisherCalls() const {
        Names out;
        // Keeps the calls that begin with the prefix, in order. The recorded list is never emptied
        // here, so it runs from the start of the test.
        for (auto& c : sdks.calls)
            if (c.rfind("publisher.", 0) == 0) out.push_back(c);
        return out;
    }

    TempFolder data;
    RecordingSdks sdks;
    ToolkitABCohortProvider* provider = nullptr;
    ABFeaturesController* features = nullptr;
    SavedDataController* saved = nullptr;
    AppController* app = nullptr;
    Names raised;
    int saves = 0;
};

TEST_F(AppControllerTest, CreationAsksFor60FramesASecondWithoutAutomaticPhysicsSync) {
    EXPECT_EQ(Time::targetFrameRate(), 60);
    // Both values are moved away from what the fixture's controller set, so only the second
    // controller's waking can bring them back.
    Time::SetTargetFrameRate(-1);
    Physics::SetAutoSyncTransforms(true);
    GameObject* other = GameObject::Create("OtherApp", &scene);
    other->SetActive(false);
    other->AddComponent<AppController>()->coreGame = core;
    other->SetActive(true);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_FALSE(Physics::autoSyncTransforms());
}

TEST_F(AppControllerTest, NewPlayerWarmsUpLevel0ThenAdvancesOnVictory) {
    Frame();  // before its first frame: Quit()
    EXPECT_EQ(RecordFile(), kFreshText) << "the fresh record is written before the level is prepared";
    EXPECT_EQ(TakeRaised(), (Names{"onGameExited", "core.onWarmup"}));
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    EXPECT_EQ(State(), "GS_WARMUP");

    PlayToRace();
    TakeRaised();
    TakeSaves();
    PlayerWins();
    EXPECT_EQ(Count(SavedDataTUType::LEVEL_IDX), 1);
    EXPECT_EQ(TakeRaised(), Names{"onLevelCleared"});
    EXPECT_EQ(TakeSaves(), 1) << "score 0 does not beat the best score 0";
    EXPECT_EQ(RecordFile(), R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[1]},"vibrationEnabled":true,"audioEnabled":false})");

    app->Quit();
    EXPECT_EQ(core->CurrentLevelIdx(), 1);
}

TEST_F(AppControllerTest, DefeatKeepsTheLevelAndQuitReplaysIt) {
    Frame();
    PlayToRace();
    TakeSaves();
    PlayerCrashes();
    EXPECT_EQ(TakeSaves(), 0) << "a game over with a score equal to the best saves nothing";
    EXPECT_EQ(RecordFile(), kFreshText);
    app->Quit();
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    EXPECT_EQ(Count(SavedDataTUType::LEVEL_IDX), 0);
}

TEST_F(AppControllerTest, BestScoreOnlyWhenStrictlyBeaten) {
    Frame();
    // Written straight into the inventory in memory, so no save is made for it.
    saved->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 5);
    struct Case {
        std::int64_t score;
        std::int64_t best;
        int saves;
    };
    // The best carries over from game to game: 5 ties with 5, 4 is below it, 6 beats it, and 2^33
    // + 1 = 8589934593 beats 6. Cut to 32 bits, that last score would be 1 and would lose to 6.
    for (const Case& c : {Case{5, 5, 0}, Case{4, 5, 0}, Case{6, 6, 1}, Case{(std::int64_t{1} << 33) + 1, (std::int64_t{1} << 33) + 1, 1}}) {
        // Quit and PlayToRace begin a new game with the score back at 0; otherwise 5 followed by 4
        // would count as 9 and beat the best.
        app->Quit();
        PlayToRace();
        score->IncScore(c.score, nullptr, ScoreType::DEFAULT_SCORE);
        TakeRaised();
        TakeSaves();
        PlayerCrashes();
        EXPECT_EQ(app->GetBestScore(), c.best) << c.score;
        EXPECT_EQ(TakeSaves(), c.saves) << c.score;
        EXPECT_EQ(TakeRaised(), c.saves ? Names{"onBestScoreChanged"} : Names{}) << c.score;
    }
    EXPECT_NE(RecordFile().find("8589934593"), std::string::npos) << "the 64-bit best score is on disk";
}

TEST_F(AppControllerTest, WonGameWithANewBestSavesBothAndTellsTheUi) {
    Frame();
    PlayToRace();
    score->IncScore(7, nullptr, ScoreType::DEFAULT_SCORE);
    TakeRaised();
    PlayerWins();
    EXPECT_EQ(TakeRaised(), (Names{"onBestScoreChanged", "onLevelCleared"}));
    EXPECT_EQ(Count(SavedDataTUType::BEST_SCORE_DEFAULT), 7);
    // The level's key, type 11, comes before the best score's, type 10, although the best score's
    // event is raised first.
    EXPECT_EQ(RecordFile(), R"({"inventory":{"keys":[{"type":11,"id":""},{"type":10,"id":""}],"values":[1,7]},"vibrationEnabled":true,"audioEnabled":false})");
}

TEST_F(AppControllerTest, CoinsPaidByTheGameAreAddedAndSavedAtOnce) {
    Frame();
    PlayToRace();
    // The win makes its own save and event; both are taken before the coins are paid, so the
    // counts below belong to the two payments: 40 + 2 = 42, with one save each.
    PlayerWins();
    TakeRaised();
    TakeSaves();
    core->WinCurrenciesRaw(40);
    core->WinCurrenciesRaw(2);
    EXPECT_EQ(app->GetCurrencies(), 42);
    EXPECT_EQ(TakeSaves(), 2);
    EXPECT_EQ(TakeRaised(), (Names{"onCurrenciesChanged", "onCurrenciesChanged"}));
    EXPECT_NE(RecordFile().find(R"({"type":0,"id":""})"), std::string::npos);
}

TEST_F(AppControllerTest, DebugRichTwiceThenPoor) {
    Frame();
    TakeRaised();
    app->DebugRich();
    EXPECT_EQ(app->GetCurrencies(), 100000);
    // Each call adds 100000 to the balance rather than setting it, hence 200000.
    app->DebugRich();
    EXPECT_EQ(app->GetCurrencies(), 200000);
    EXPECT_EQ(RecordFile(), R"({"inventory":{"keys":[{"type":0,"id":""}],"values":[200000]},"vibrationEnabled":true,"audioEnabled":false})");
    app->DebugPoor();
    EXPECT_EQ(RecordFile(), R"({"inventory":{"keys":[{"type":0,"id":""}],"values":[0]},"vibrationEnabled":true,"audioEnabled":false})");
    EXPECT_EQ(TakeRaised(), (Names{"onCurrenciesChanged", "onCurrenciesChanged", "onCurrenciesChanged"}));
    // Nothing took the count earlier, so 3 also means that the first frame saved nothing.
    EXPECT_EQ(TakeSaves(), 3);
}

TEST_F(AppControllerTest, DebugNextLevelSavesAndWarmsItUp) {
    Frame();
    TakeRaised();
    app->DebugNextLevel();
    EXPECT_EQ(TakeRaised(), (Names{"onLevelChanged", "onGameExited", "core.onWarmup"}));
    EXPECT_EQ(core->CurrentLevelIdx(), 1);
    EXPECT_NE(RecordFile().find(R"("values":[1])"), std::string::npos);
}

TEST_F(AppControllerTest, ResetDataLeavesAFreshRecordAndNoPreferences) {
    Frame();
    app->DebugRich();
    app->DebugNextLevel();
    app->DebugNextLevel();
    app->SetPlayerCohort("B");
    PlayerPrefs::SetInt("runs", 3);
    TakeRaised();

    app->ResetData();
    // Three values change, but the game is left and warmed up once, after the last of them.
    EXPECT_EQ(TakeRaised(), (Names{"onCurrenciesChanged", "onLevelChanged", "onCohortChanged", "onGameExited",
                                   "core.onWarmup"}));
    // The inventory is emptied, not set to zeros: with zeros the keys would still be listed, as
    // after DebugPoor.
    EXPECT_EQ(RecordFile(), kFreshText);
    EXPECT_EQ(app->GetPlayerLevel(), 0);
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(BrelvikAdapter::CURRENT_COHORT_SAVE_KEY));
    EXPECT_FALSE(PlayerPrefs::HasKey("runs"));
    PlayerPrefs::Reset();  // what is on disk
    EXPECT_FALSE(PlayerPrefs::HasKey(BrelvikAdapter::CURRENT_COHORT_SAVE_KEY));
    EXPECT_FALSE(PlayerPrefs::HasKey("runs"));
}

TEST_F(AppControllerTest, SetPlayerCohortStoresItClearsTheFeatureCacheAndQuits) {
    Frame();
    app->SetPlayerCohort("Control");
    // Asking now caches the answer false for Control; the true after the change to B shows that
    // the cache was cleared.
    EXPECT_FALSE(features->IsFeatureActive("OnForB"));
    TakeRaised();
    app->SetPlayerCohort("B");
    EXPECT_EQ(TakeRaised(), (Names{"onCohortChanged", "onGameExited", "core.onWarmup"}));
    EXPECT_EQ(PlayerPrefs::GetString(BrelvikAdapter::CURRENT_COHORT_SAVE_KEY), "B");
    EXPECT_TRUE(features->IsFeatureActive("OnForB"));
}

TEST_F(AppControllerTest, NeedRestartRestartsAtTheNextFrameOnce) {
    Frame();
    TakeRaised();
    // The flag is acted on in the controller's next frame, which clears it, so the second frame
    // below raises nothing.
    app->needRestart = true;
    Frame();
    EXPECT_FALSE(app->needRestart);
    EXPECT_EQ(TakeRaised(), (Names{"onGameExited", "core.onWarmup", "core.onGameStarted"}));
    EXPECT_EQ(State(), "GS_STARTED");
    Frame();
    EXPECT_TRUE(TakeRaised().empty());
}

// R restarts, Q quits, U goes to the next level, in the developer's build only.
TEST_F(AppControllerTest, DeveloperKeysOnlyWithDev) {
    InputSystem input(engine);
    Frame();
    struct Case {
        Key key;
        bool dev;
        Names raised;
        std::int64_t level;
    };
    // Each key is tried without the developer's build first, where nothing may happen. U comes
    // last because it raises the stored level to 1, which later rows would then have to expect.
    const std::vector<Case> cases{
        {Key::R, false, {}, 0},
        {Key::R, true, {"onGameExited", "core.onWarmup", "core.onGameStarted"}, 0},
        {Key::Q, false, {}, 0},
        {Key::Q, true, {"onGameExited", "core.onWarmup"}, 0},
        {Key::U, false, {}, 0},
        {Key::U, true, {"onLevelChanged", "onGameExited", "core.onWarmup"}, 1},
    };
    for (const Case& c : cases) {
        PlayMode::SetEditor(c.dev);
        TakeRaised();
        WindowEvent down;
        down.type = WindowEvent::Type::KeyDown;
        down.key = c.key;
        input.Push(down);
        Frame();
        // The release gets a frame of its own, so the next row's press of the same key is a new
        // key down.
        WindowEvent up = down;
        up.type = WindowEvent::Type::KeyUp;
        input.Push(up);
        Frame();
        EXPECT_EQ(TakeRaised(), c.raised) << static_cast<int>(c.key) << " dev " << c.dev;
        EXPECT_EQ(app->GetPlayerLevel(), c.level);
    }
    // The editor flag and the input state are static and would otherwise reach the tests that run
    // after this one.
    PlayMode::SetEditor(false);
    Input::Reset();
}

TEST_F(AppControllerTest, RevivedThenWonGameReportsOneStartOneLossOneWin) {
    Frame();
    PlayToRace();
    PlayerCrashes();
    // Revive goes on with the same game, so no second start is reported, but the route has to be
    // drawn again before the race restarts.
    core->Revive();
    CompleteRoute(*core->CurrentDrawer());
    core->StartRace();
    PlayerWins();
    EXPECT_EQ(PublisherCalls(), (Names{"publisher.GameStarted level_1", "publisher.GameFinished false level_1",
                                       "publisher.GameFinished true level_1"}));
    // The next game is level index 1, reported as "level_2".
    app->Quit();
    app->Go();
    EXPECT_EQ(PublisherCalls().back(), "publisher.GameStarted level_2");
}

TEST_F(AppControllerTest, TestSectionRestartsTheGameOnThatSectionAlone) {
    Frame();
    Section* hairpin = progression->sections[1].get();
    hairpin->Test();
    EXPECT_TRUE(app->needRestart);
    TakeRaised();
    Frame();
    EXPECT_EQ(TakeRaised(), (Names{"onGameExited", "core.onWarmup", "core.onGameStarted"}));
    // Asserted, not expected, because the next check indexes the list.
    ASSERT_EQ(core->CurrentLevelPrefabs().size(), 1u);
    EXPECT_EQ(core->CurrentLevelPrefabs()[0].get(), hairpin);
    EXPECT_FALSE(core->debugForcedLevel) << "the forced list serves one generation";
}

TEST_F(AppControllerTest, TestSectionRefusesTheCopyOfTheCurrentGame) {
    Frame();
    LogCapture log;
    // The current section is the game's own copy, not a prefab from the progression; the request
    // is refused with one logged error and leaves nothing to restart.
    Section::TestSection(core->CurrentSection());
    EXPECT_FALSE(app->needRestart);
    EXPECT_FALSE(core->debugForcedLevel);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
