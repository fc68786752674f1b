/*
 * Drives the core controller through whole games in a small test world: warm-up, drawing a route,
 * racing, winning or crashing, reviving and replaying. Tests call the controller's steps in order
 * and raise section events by hand instead of simulating collisions. They then check the state,
 * the events raised, the current input listener and the objects left under the dynamic parent.
 * Later tests cover seeds, mirroring, coins, the forced debug level and a level with no sections.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/core/CoreTestWorld.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"

using namespace lapline;
using lapline::test::CoreWorld;

namespace {

// Three sections of difficulty 1 (three starting slots each) and two computer car templates;
// level table: levels 0–1 of one section.
class CoreControllerTest : public ::testing::Test, public CoreWorld {
protected:
    // The level data goes in before Build, and the event handlers are added after it because they
    // need the finished core.
    CoreControllerTest() {
        for (const char* n : {"Oval", "Hairpin", "Chicane"}) progression->sections.push_back(MakeSection(n, 1));
        MakeRacers(2);
        AddLevel(2, 1, {{1, 1}});
        Build();
        const std::vector<std::pair<Event<>*, const char*>> events{
            {&core->onWarmup, "onWarmup"},         {&core->onGameStarted, "onGameStarted"},
            {&core->onRaceStarted, "onRaceStarted"}, {&core->onRaceCanStart, "onRaceCanStart"},
            {&core->onGameWon, "onGameWon"},       {&core->onGameOver, "onGameOver"},
            {&core->onRevive, "onRevive"}};
        // Records the state at the moment of the event, so "onGameStarted@GS_WARMUP" shows that
        // the handlers ran before the state changed. The name is copied into the handler because
        // the list it comes from is local to the constructor.
        for (auto [event, name] : events) {
            *event += [this, name = std::string(name)] { raised.push_back(name + "@" + State()); };
        }
    }

    std::string State() const { return core->StateName(core->GameStateMachine.CurrentState()); }
    // Empties the list as it returns it, so the next check sees just the events raised since this
    // call.
    std::vector<std::string> TakeRaised() { return std::exchange(raised, {}); }
    SplineRunner* PlayerCar() const { return core->CurrentSection()->player.get(); }
    // The first car that is not the player's, or null when the player has the section alone.
    SplineRunner* ComputerCar() const {
        for (auto& r : core->CurrentSection()->drivers)
            if (r.get() != PlayerCar()) return r.get();
        return nullptr;
    }
    // Warm-up, start, drawing done, race.
    void PlayToRace() {
        // The order matters: Go hands input to the drawer, and completing the route brings the
        // game to GS_WAIT_FOR_START, from where the race is started.
        core->Warmup(0);
        core->Go();
        CompleteRoute(*core->CurrentDrawer());
        core->StartRace();
    }
    void PlayerCrashes() { core->CurrentSection()->onRunnerDidCrash.Invoke(PlayerCar()); }

    std::vector<std::string> raised;
};

TEST_F(CoreControllerTest, WarmupBuildsTheGameOfTheLevel) {
    core->Warmup(0);
    EXPECT_EQ(TakeRaised(), std::vector<std::string>{"onWarmup@GS_WARMUP"});
    Section* section = core->CurrentSection();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->transform()->parent(), dynamic);
    ASSERT_EQ(core->CurrentLevelPrefabs().size(), 1u);
    EXPECT_EQ(section->name(), core->CurrentLevelPrefabs()[0]->name());

    // Cars beside the section, the player's in the middle slot, computer cars all different.
    ASSERT_EQ(section->drivers.size(), 3u);
    // Three slots have indexes 0 to 2, so the middle one is 1.
    EXPECT_EQ(section->drivers[1].get(), PlayerCar());
    EXPECT_EQ(PlayerCar()->transform()->parent(), dynamic);
    EXPECT_EQ(PlayerCar()->transform()->position(), section->positionsContainer->GetChild(1)->position());
    // Two computer slots and two templates: different names mean that neither template was used
    // twice.
    EXPECT_NE(section->drivers[0]->name(), section->drivers[2]->name());
    // The player's car takes its values from the player definition, not from the computer car
    // templates.
    EXPECT_FLOAT_EQ(PlayerCar()->driver->def.boostSpeed, def->player.racerDef.boostSpeed);

    ASSERT_NE(core->CurrentPlayer(), nullptr);
    // The player and the car share one driver, which is how a touch handled by the player can
    // boost the car.
    EXPECT_EQ(core->CurrentPlayer()->driver.get(), PlayerCar()->driver.get());
    RaceDrawer* drawer = core->CurrentDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->transform()->parent(), dynamic);
    EXPECT_EQ(drawer->startPosition, section->GetStartPosition());
    EXPECT_EQ(drawer->endPosition, section->GetEndPosition());
    EXPECT_EQ(drawer->checkpointPosition, section->checkpointPosition->position());
    EXPECT_EQ(drawer->core.get(), core);
    EXPECT_EQ(cam->followTarget.get(), PlayerCar()->driver->transform());
    EXPECT_EQ(cam->transform()->position(), PlayerCar()->transform()->position());
    // Nothing receives touches until Go.
    EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
}

TEST_F(CoreControllerTest, TheRoadOfAWonGame) {
    core->Warmup(0);
    core->Go();
    EXPECT_EQ(core->GetCurrentInputsListener(), core->CurrentDrawer());
    CompleteRoute(*core->CurrentDrawer());
    EXPECT_EQ(State(), "GS_WAIT_FOR_START");
    EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
    core->StartRace();
    EXPECT_EQ(State(), "GS_RACING");
    EXPECT_EQ(core->GetCurrentInputsListener(), core->CurrentPlayer());
    // onGameStarted and onRaceCanStart are raised before the state changes, onRaceStarted after
    // it. A handler that reads the state depends on this order.
    EXPECT_EQ(TakeRaised(), (std::vector<std::string>{"onWarmup@GS_WARMUP", "onGameStarted@GS_WARMUP",
                                                      "onRaceCanStart@GS_STARTED", "onRaceStarted@GS_RACING"}));
    // The race started with the drawn route and fresh lap records.
    EXPECT_EQ(PlayerCar()->waypoints, *core->CurrentDrawer()->smoothed_path);
    for (auto& car : core->CurrentSection()->drivers) {
        EXPECT_TRUE(car->driver->isRunning);
        EXPECT_EQ(car->racer->currentTurn, 1);
        EXPECT_EQ(car->racer->place, -1);
    }

    // Computer cars finishing or crashing change nothing.
    core->CurrentSection()->onRunnerWin.Invoke(ComputerCar());
    core->CurrentSection()->onRunnerDidCrash.Invoke(ComputerCar());
    EXPECT_EQ(State(), "GS_RACING");
    EXPECT_TRUE(TakeRaised().empty());

    LogCapture log;
    core->CurrentSection()->onRunnerWin.Invoke(PlayerCar());
    EXPECT_EQ(State(), "GS_WON");
    EXPECT_EQ(TakeRaised(), std::vector<std::string>{"onGameWon@GS_WON"});
    EXPECT_TRUE(log.Contains("VICTORY"));
    EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
    // The section can still report a crash once the player has finished, so the won state has to
    // ignore it.
    PlayerCrashes();
    EXPECT_EQ(State(), "GS_WON") << "a crash after the finish is no game over";
}

// While racing, touches reach the player, whose held finger boosts the player's car.
TEST_F(CoreControllerTest, RacingTouchesBoostThePlayersCar) {
    PlayToRace();
    CarDriver* car = PlayerCar()->driver.get();
    // A frame without a touch gives the starting value to compare with.
    Frame();
    EXPECT_EQ(car->currentBoost, 0.f);
    core->GetCurrentInputsListener()->InputDown({10.f, 10.f, 0.f});
    // The touch shows up as boost once a frame has run.
    Frame();
    EXPECT_FLOAT_EQ(car->currentBoost, def->player.racerDef.boostSpeed);
    EXPECT_TRUE(car->IsBoostedNow());

    // Changed in the middle of the race, with no new warm-up, and expected to count from the next
    // frame.
    def->player.invertControl = true;
    // Cleared by hand, so that any boost seen afterwards must come from the frame that follows.
    car->currentBoost = 0.f;
    Frame();
    EXPECT_EQ(car->currentBoost, 0.f) << "inverted: a held finger does not boost";
    core->GetCurrentInputsListener()->InputUp();
    Frame();
    EXPECT_FLOAT_EQ(car->currentBoost, def->player.racerDef.boostSpeed);
}

// Touches of the drawing state are cast from the main camera onto the ground: a loop through the
// checkpoint and back to the line completes the route and the game waits for the start.
TEST_F(CoreControllerTest, DrawingALoopOnTheGroundCompletesTheRoute) {
    // Set before the warm-up, which creates the drawer.
    def->player.useCheckpoints = true;
    GameObject* eye = GameObject::Create("Camera", &scene);
    eye->SetTag("MainCamera");
    // High above the origin and pitched by 90 degrees to face the ground, so that the whole loop
    // can be projected to the screen and cast back.
    eye->transform()->SetPosition({0.f, 750.f, 0.f});
    eye->transform()->SetEulerAngles({90.f, 0.f, 0.f});
    Camera* camera = eye->AddComponent<Camera>();
    core->Warmup(0);
    core->Go();
    int validated = 0;
    core->CurrentDrawer()->OnCheckpointValidated += [&] { ++validated; };
    // Drops the events of the warm-up and the start, leaving those caused by the drawing.
    TakeRaised();
    // A circle of radius 180 through the finish line (180, 0, 0) and the checkpoint (-180, 0, 0).
    for (int degrees = 0; degrees <= 400 && State() == "GS_STARTED"; degrees += 10) {
        const float a = static_cast<float>(degrees) * 3.14159265f / 180.f;
        const glm::vec3 screen = camera->WorldToScreenPoint({180.f * std::cos(a), 0.f, 180.f * std::sin(a)});
        // Fetched again at every step, since the drawer stops being the listener once the route is
        // complete.
        IInputsListener* listener = core->GetCurrentInputsListener();
        ASSERT_EQ(listener, core->CurrentDrawer());
        if (degrees == 0) listener->InputDown({screen.x, screen.y, 0.f});
        else listener->InputMove({screen.x, screen.y, 0.f});
    }
    EXPECT_EQ(State(), "GS_WAIT_FOR_START");
    EXPECT_EQ(TakeRaised(), std::vector<std::string>{"onRaceCanStart@GS_STARTED"});
    EXPECT_EQ(validated, 1);
    RaceDrawer* drawer = core->CurrentDrawer();
    EXPECT_TRUE(drawer->IsPathReady());
    ASSERT_TRUE(drawer->smoothed_path.has_value());
    EXPECT_GT(drawer->smoothed_path->size(), 10u);
    for (const glm::vec3& p : *drawer->smoothed_path) {
        EXPECT_NEAR(p.y, 0.f, 1e-3f);
        // Allows radii from 168 to 192. A straight line between two neighbouring points dips less
        // than 1 unit inside the circle, so smoothing has room but cannot cut across the loop.
        EXPECT_NEAR(std::hypot(p.x, p.z), 180.f, 12.f);
    }
}

TEST_F(CoreControllerTest, RedrawGoesBackToDrawingWithAnEmptyRoute) {
    core->Warmup(0);
    core->Go();
    CompleteRoute(*core->CurrentDrawer());
    // Called while the game waits for the start, with a complete route in the drawer.
    core->StartRedraw();
    EXPECT_EQ(State(), "GS_STARTED");
    EXPECT_FALSE(core->CurrentDrawer()->IsPathReady());
    EXPECT_TRUE(core->CurrentDrawer()->canDraw);
}

TEST_F(CoreControllerTest, PlayerCrashOnlyCountsWhileRacing) {
    core->Warmup(0);
    core->Go();
    CompleteRoute(*core->CurrentDrawer());
    // A crash reported before the race has begun must leave the waiting game as it is.
    PlayerCrashes();
    EXPECT_EQ(State(), "GS_WAIT_FOR_START");
    core->StartRace();
    // Drops the events so far, so that the list below holds nothing but the game over.
    TakeRaised();
    LogCapture log;
    PlayerCrashes();
    EXPECT_EQ(State(), "GS_GAME_OVER");
    EXPECT_EQ(TakeRaised(), std::vector<std::string>{"onGameOver@GS_GAME_OVER"});
    EXPECT_TRUE(log.Contains("GAME OVER"));
    EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
}

TEST_F(CoreControllerTest, OneReviveAGameOnTheSameSection) {
    PlayToRace();
    PlayerCrashes();
    Section* section = core->CurrentSection();
    EXPECT_TRUE(core->CanRevive());
    TakeRaised();
    core->Revive();
    // A revive goes straight to drawing without a warm-up, and onGameStarted is not raised a
    // second time.
    EXPECT_EQ(TakeRaised(), std::vector<std::string>{"onRevive@GS_STARTED"});
    EXPECT_FALSE(core->CanRevive());
    EXPECT_EQ(core->CurrentSection(), section);
    EXPECT_EQ(core->GetCurrentInputsListener(), core->CurrentDrawer());
    // The crashed route is put away: the player draws a new one.
    EXPECT_FALSE(core->CurrentDrawer()->IsPathReady());

    // The second race runs on the same section with reset lap records.
    PlayerCar()->racer->currentTurn = 3;
    CompleteRoute(*core->CurrentDrawer());
    core->StartRace();
    EXPECT_EQ(PlayerCar()->racer->currentTurn, 1);
    PlayerCrashes();
    core->Revive();
    EXPECT_EQ(State(), "GS_STARTED") << "a second revive still starts drawing; the screen does not offer it";
    EXPECT_FALSE(core->CanRevive());
    // The next warm-up gives the revive back.
    core->Warmup(1);
    EXPECT_TRUE(core->CanRevive());
}

// Quitting a game with a complete route and warming up the same level keeps the route and the
// level: the drawer survives the clean-up and the game waits for the start at once.
TEST_F(CoreControllerTest, SameLevelReplayKeepsTheDrawingAndTheSections) {
    core->Warmup(0);
    const int seed = core->CurrentSeed();
    const auto sections = core->CurrentLevelPrefabs();
    // Names are copied because the cars of this game are gone by the time of the comparison.
    std::vector<std::string> cars;
    for (auto& car : core->CurrentSection()->drivers) cars.push_back(car->name());
    core->Go();
    RaceDrawer* drawer = core->CurrentDrawer();
    CompleteRoute(*drawer);
    core->StartRace();
    PlayerCrashes();
    // A Ref turns false once its object is destroyed, which the check further down relies on; a
    // plain pointer could not tell.
    Ref<Section> oldSection = core->CurrentSection();
    TakeRaised();

    core->Warmup(0);
    // onRaceCanStart comes straight from the warm-up, without Go, because the kept route is
    // already complete.
    EXPECT_EQ(TakeRaised(), (std::vector<std::string>{"onWarmup@GS_WARMUP", "onRaceCanStart@GS_WARMUP"}));
    EXPECT_EQ(State(), "GS_WAIT_FOR_START");
    EXPECT_EQ(core->CurrentDrawer(), drawer);
    EXPECT_EQ(core->CurrentSeed(), seed);
    EXPECT_EQ(core->CurrentLevelPrefabs(), sections);
    std::vector<std::string> carsAgain;
    for (auto& car : core->CurrentSection()->drivers) carsAgain.push_back(car->name());
    EXPECT_EQ(carsAgain, cars);
    // Lets the destruction requested by the warm-up take effect before the objects are counted.
    Frame();
    Ref<RaceDrawer> keptDrawer = drawer;
    EXPECT_TRUE(keptDrawer) << "the kept drawer is not released";
    EXPECT_EQ(drawer->transform()->parent(), dynamic);
    EXPECT_FALSE(oldSection) << "the previous section is released";
    // 1 + 3 + 1 + 1 = 6; anything left over from the previous game would raise the number.
    EXPECT_EQ(dynamic->childCount(), 6) << "section, three cars, player, drawer";
}

// Pooled copies made during a game (effects, coins) go back to their pool at the next warm-up
// instead of being destroyed.
TEST_F(CoreControllerTest, WarmupGivesPooledCopiesBackAndDestroysTheRest) {
    GameObject* poolsObject = GameObject::Create("Pools", &scene);
    // Kept inactive until poolsContainer is set, so the manager does not become active without its
    // container.
    poolsObject->SetActive(false);
    auto* pools = poolsObject->AddComponent<PoolsManager>();
    pools->poolsContainer = GameObject::Create("Free", poolsObject->transform())->transform();
    poolsObject->SetActive(true);
    GameObject* effect = GameObject::Create("Effect", &templates);
    effect->AddComponent<PooledObject>();

    core->Warmup(0);
    GameObject* copy = PoolsManager::InstantiatePrefab(effect, dynamic, glm::vec3(0.f),
                                                       glm::quat(1.f, 0.f, 0.f, 0.f), true);
    ASSERT_NE(copy, nullptr);
    // A pooled copy nested inside a plain object is found too.
    GameObject* holder = GameObject::Create("Holder", dynamic);
    GameObject* nested = PoolsManager::InstantiatePrefab(effect, holder->transform(), glm::vec3(0.f),
                                                         glm::quat(1.f, 0.f, 0.f, 0.f), true);
    // Refs tell afterwards which objects survived: both pooled copies should, their plain holder
    // should not.
    Ref<GameObject> copyRef = copy, nestedRef = nested, holderRef = holder;
    LogCapture log;
    core->Warmup(0);
    Frame();
    EXPECT_TRUE(copyRef && nestedRef) << "pooled copies survive";
    EXPECT_FALSE(holderRef) << "plain objects are destroyed";
    EXPECT_EQ(copy->transform()->parent(), pools->poolsContainer.get());
    // The nested copy has to leave its holder before the holder is destroyed, or it would be
    // destroyed along with it.
    EXPECT_EQ(nested->transform()->parent(), pools->poolsContainer.get());
    EXPECT_FALSE(copy->GetComponent<PooledObject>()->Used());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(CoreControllerTest, NewLevelDrawsANewSeedAndANewDrawer) {
    core->Warmup(0);
    core->Go();
    RaceDrawer* drawer = core->CurrentDrawer();
    CompleteRoute(*drawer);
    const int seed = core->CurrentSeed();
    // The finished route of level 0 does not carry over: a different level gets a fresh drawer and
    // stays in GS_WARMUP until Go.
    core->Warmup(1);
    EXPECT_NE(core->CurrentSeed(), seed);
    EXPECT_NE(core->CurrentDrawer(), drawer);
    EXPECT_EQ(State(), "GS_WARMUP");
    EXPECT_FALSE(core->CurrentDrawer()->IsPathReady());
    EXPECT_EQ(core->CurrentLevelIdx(), 1);
}

TEST_F(CoreControllerTest, ReplayWithoutACompleteRouteStillReusesTheSeed) {
    core->Warmup(0);
    const int seed = core->CurrentSeed();
    RaceDrawer* drawer = core->CurrentDrawer();
    core->Warmup(0);
    EXPECT_EQ(core->CurrentSeed(), seed);
    // The seed and the drawer are kept under different conditions: repeating the level keeps the
    // seed, but the drawer survives only with a complete route.
    EXPECT_NE(core->CurrentDrawer(), drawer);
    EXPECT_EQ(State(), "GS_WARMUP");

    // With this switched off, even the same level draws a new seed.
    progression->replaySameLevelsAfterGameOver = false;
    core->Warmup(0);
    EXPECT_NE(core->CurrentSeed(), seed);
}

// With the same launch seed, two runs build the same games; the first warm-up of level 0 uses
// the seed drawn at creation.
TEST(CoreControllerSeed, SameLaunchSeedSameGames) {
    // Plays a fixed list of levels in a world of its own and returns one line of text per game,
    // after a first line with the creation seed. Comparing two lists then compares seed, section,
    // mirroring and cars together.
    auto play = [](std::uint64_t seed) {
        CoreWorld world(seed);
        for (const char* n : {"A", "B", "C", "D", "E"}) world.progression->sections.push_back(world.MakeSection(n, 1));
        world.MakeRacers(3);
        LevelDef& level = world.AddLevel(5, 1, {{1, 1}});
        // An even chance makes mirroring one more thing that the seed must reproduce.
        level.chanceToMirrorX = 0.5f;
        world.Build();
        std::vector<std::string> trace{std::to_string(world.core->CurrentSeed())};
        // Repeats levels 0 and 2 back to back, so the trace covers replays as well as new levels;
        // entries 1 and 2 are the two games of level 0.
        for (std::int64_t l : {0, 0, 1, 2, 2, 3}) {
            world.core->Warmup(l);
            Section* s = world.core->CurrentSection();
            std::string t = std::to_string(world.core->CurrentSeed()) + ":" + s->name() + ":" +
                            std::to_string(s->transform()->localScale().x);
            for (auto& car : s->drivers) t += ":" + car->name();
            trace.push_back(t);
            world.Frame();
        }
        return trace;
    };
    const auto first = play(7);
    EXPECT_EQ(first, play(7));
    // One difference anywhere in the trace is enough.
    EXPECT_NE(first, play(8));
    // Cuts the line at its first colon, which leaves the seed.
    EXPECT_EQ(first[1].substr(0, first[1].find(':')), first[0]) << "level 0 first uses the creation seed";
    EXPECT_EQ(first[1], first[2]) << "the same level again is the same game";
}

TEST_F(CoreControllerTest, MirroringFollowsTheLevelsChance) {
    for (float chance : {0.f, 1.f}) {
        progression->levels[0].chanceToMirrorX = chance;
        for (int i = 0; i < 5; ++i) {
            // Without this the repeats would reuse one seed; now all five warm-ups draw afresh,
            // and a chance of 0 or 1 must hold for every draw.
            progression->replaySameLevelsAfterGameOver = false;
            core->Warmup(0);
            EXPECT_EQ(core->CurrentSection()->transform()->localScale().x, chance == 0.f ? 1.f : -1.f);
        }
    }
}

TEST_F(CoreControllerTest, WarmupResetsScoreAndCoinsSilently) {
    core->Warmup(0);
    score->IncScore(10, nullptr, ScoreType::DEFAULT_SCORE);
    core->WinCurrenciesRaw(40);
    core->currenciesController->MultiplyCurrencies(nullptr);
    int announced = 0;
    // Attached after the coins were won, so it counts only what the warm-up announces while
    // resetting.
    core->currenciesController->onWinCurrencies += [&](int, Transform*) { ++announced; };
    core->Warmup(0);
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(core->currenciesController->CurrenciesWon(), 0);
    EXPECT_FALSE(core->currenciesController->CurrenciesMultiplied());
    EXPECT_EQ(announced, 0);
}

TEST_F(CoreControllerTest, CoinsArePaidFromThePlayersCar) {
    core->Warmup(0);
    std::vector<std::pair<int, Transform*>> wins;
    core->currenciesController->onWinCurrencies += [&](int n, Transform* from) { wins.emplace_back(n, from); };
    score->IncScore(25, nullptr, ScoreType::DEFAULT_SCORE);
    core->WinCurrencies();
    core->WinCurrenciesRaw(50);
    // A score beyond the 32-bit coin range pays the range's end, not its low bits.
    score->IncScore((std::int64_t{1} << 32) + 5, nullptr, ScoreType::DEFAULT_SCORE);
    core->WinCurrencies();
    // Every payment names the transform of the player's driver as its source.
    Transform* car = PlayerCar()->driver->transform();
    EXPECT_EQ(wins, (std::vector<std::pair<int, Transform*>>{{25, car}, {50, car}, {2147483647, car}}));
}

TEST_F(CoreControllerTest, DebugLevelIsPlayedOnceThenCleared) {
    Section* special = MakeSection("Special", 4, 1);
    // Takes the place of the level table for one warm-up, whichever level index is asked for.
    core->debugForcedLevel = std::vector<Ref<Section>>{special};
    core->Warmup(1);
    EXPECT_EQ(core->CurrentSection()->name(), "Special");
    EXPECT_FALSE(core->debugForcedLevel.has_value());
    EXPECT_EQ(core->CurrentSection()->drivers.size(), 1u) << "one slot: only the player's car";
    core->Warmup(0);
    EXPECT_NE(core->CurrentSection()->name(), "Special");
}

TEST_F(CoreControllerTest, LevelWithoutSectionsStopsTheWarmupWithAnError) {
    // Emptied after Build, so the controller meets the gap during the warm-up itself.
    progression->sections.clear();
    LogCapture log;
    core->Warmup(1);
    EXPECT_EQ(core->CurrentSection(), nullptr);
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    // Not even onWarmup is raised, so listeners do not react to a game that has no section.
    EXPECT_TRUE(TakeRaised().empty());
}

}  // namespace
