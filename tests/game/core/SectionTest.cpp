/*
 * Builds a race section on a circular track and checks it from set-up to the last finisher:
 * filling slots with cars, counting laps at the line, placing finishers, and driving the camera
 * and the lap effect. Tests that set up cars first make the car prefabs, then build the world,
 * instantiate a section template under the dynamic root and call Setup, followed by StartRace
 * where a race is needed. The lap tests move the global clock by hand and report crossings
 * directly, while the last test lets real physics trigger the crossing.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "TestNames.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Log.h"
#include "engine/math/QuaternionMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "game/core/CoreTestWorld.h"
#include "game/race/AutoBoost.h"
#include "game/race/TriggerEvents.h"
#include "game/track/PathGenerator.h"
#include "game/track/Trajectory.h"
#include "game/track/TrajectoryMeshGenerator.h"
#include "toolkit/fx/FX.h"
#include "toolkit/vibration/VibrationManager.h"

using namespace lapline;
using lapline::test::CoreWorld;

namespace {

// A game world whose section templates carry a real track: a circle of radius 180 around the
// section's origin, starting at the finish line (180, 0, 0) and heading +z, with its road mesh,
// its path generator, a camera animation and a finish line; cars have a body collider.
class SectionWorld : public CoreWorld {
public:
    // The definition is edited here, before a test can build the world or set up a section from
    // it, so all of them see the same ground and boost values. The vibration manager is reached
    // through static calls and is not owned by the world, so its state is reset for each new
    // world.
    SectionWorld() {
        GroundDef& g = def->groundDef;
        g.borderWidth = 6.f;
        g.borderMaxHeight = 1.5f;
        g.subdivisionsCount = 8;
        g.borderSubdivisions = 1;
        g.pisteSubdivisions = 2;
        def->player.racerDef.boostSpeed = 12.f;
        VibrationManager::ResetForTests();
    }
    // This destructor runs before the base class destroys its members, so the scene's objects go
    // while everything the base world holds still exists.
    ~SectionWorld() { scene.Clear(); }

    // Returns a template, not a running section: callers instantiate it, and the references wired
    // up below then have to lead to the copy's own components.
    Section* MakeTrackSection(const std::string& name, int slots) {
        Section* s = MakeSection(name, 1, slots);
        GameObject* go = s->gameObject();
        auto* trajectory = go->AddComponent<Trajectory>();
        // 0.5523 times the radius is the usual handle length for drawing a quarter circle as a
        // cubic Bezier curve, here about 99.4. Handles are given as positions, not offsets: the
        // first point's outgoing handle is (180, 0, 99.4).
        const float r = 180.f, k = 0.5523f * r;
        auto point = [](glm::vec3 p, glm::vec3 in, glm::vec3 out) {
            TrajectoryPoint t;
            t.point = p;
            t.tangeantIn = in;
            t.tangeantOut = out;
            return t;
        };
        // The fifth point repeats the first to close the circle. With five points the middle one
        // is index 2, at (-180, 0, 0), which the checkpoint test relies on.
        trajectory->points = {point({r, 0, 0}, {r, 0, -k}, {r, 0, k}), point({0, 0, r}, {k, 0, r}, {-k, 0, r}),
                              point({-r, 0, 0}, {-r, 0, k}, {-r, 0, -k}), point({0, 0, -r}, {-k, 0, -r}, {k, 0, -r}),
                              point({r, 0, 0}, {r, 0, -k}, {r, 0, k})};
        auto* generator = go->AddComponent<PathGenerator>();
        generator->pathGenerationDt = 0.1f;
        GameObject* road = GameObject::Create("Road", go->transform());
        auto* mesh = road->AddComponent<TrajectoryMeshGenerator>();
        mesh->trajectory = trajectory;
        mesh->meshFilter = road->AddComponent<MeshFilter>();
        mesh->collider = road->AddComponent<MeshCollider>();
        s->path = trajectory;
        s->pathGenerator = generator;
        s->meshGenerator = mesh;
        s->offsetPathMinMax = {-20.f, 20.f};
        GameObject* camera = GameObject::Create("CameraAnim", go->transform());
        auto* animator = camera->AddComponent<Animator>();
        std::string error;
        animator->controller = std::dynamic_pointer_cast<AnimatorController>(
            AssetDatabase::Load(typeid(AnimatorController), "anim/SectionCamera.json", error));
        // A non-fatal check, because the fatal macros return without a value and this function has
        // to return a section.
        EXPECT_TRUE(animator->controller) << error;
        s->cameraAnim = animator;
        return s;
    }

    // Player, drawer and cars whose bodies have a collider on a child, as the car prefabs do.
    void MakeColliderRacers(int aiCount) {
        MakeRacers(aiCount);
        std::vector<SplineRunner*> cars{def->skins->playerPrefab.get()};
        // The prefabs themselves are extended, not live cars, so the copies that Setup makes carry
        // the extra children and components.
        for (auto& ai : def->skins->aiPrefabs) cars.push_back(ai.get());
        for (SplineRunner* car : cars) {
            GameObject* body = GameObject::Create("Body", car->transform());
            body->AddComponent<BoxCollider>()->size = {8.f, 4.f, 16.f};
            GameObject* marker = GameObject::Create("Indicator", car->transform());
            car->playerIndicator = marker->AddComponent<Animator>();
            // The player's prefab gets this component too; the set-up test expects it disabled on
            // the player's car and enabled on the computer cars.
            auto* boost = car->gameObject()->AddComponent<AutoBoost>();
            boost->s = car;
        }
    }

    // Builds the world and one live section of `slots` cars, set up with `seed`.
    Section* LiveSection(int slots, int aiCount = 2, std::uint64_t seed = 1) {
        // Racers come before Build, and the section is instantiated only after it. Three slots put
        // the player at index 1 with computer cars at 0 and 2, which the lap tests count on.
        MakeColliderRacers(aiCount);
        Build();
        Section* section = Instantiate(MakeTrackSection("S", slots), dynamic);
        SeededRandom random(seed);
        section->Setup(*def, random);
        return section;
    }

    // Works only for cars copied from prefabs that MakeColliderRacers has extended: the child is
    // found by its name, and the result is dereferenced without a null check.
    static Collider* BodyOf(SplineRunner* car) { return car->transform()->Find("Body")->GetComponent<BoxCollider>(); }
    // Writes the global clock directly. The lap tests run no frames, so the time stays at this
    // value until the next call.
    static void At(float seconds) { Time::Mutable().time = seconds; }

    RaceDrawer& Drawer() {
        // Created on first use and kept, so the drawer handed to StartRace and the one a test
        // later compares against hold the same route. The scene owns the object; the member is
        // only a pointer to it.
        if (!drawer) {
            drawer = GameObject::Create("Drawer", dynamic)->AddComponent<RaceDrawer>();
            drawer->smoothed_path = std::vector<glm::vec3>{{180, 0, 0}, {0, 0, 180}, {-180, 0, 0}, {0, 0, -180}};
        }
        return *drawer;
    }

    RaceDrawer* drawer = nullptr;
};

// The expected values follow from the first two: the player sits at slots / 2, and the use limit
// is the computer slots divided by the templates, rounded up. Five slots and two templates give
// slot 2 and 4 / 2 = 2 uses.
struct SlotCase {
    int slots;
    int aiTemplates;
    int playerSlot;
    int maxUsesOfATemplate;
};
// Also feeds the generated test names, which GoogleTest requires to be unique, so two cases must
// not produce the same text.
std::string Describe(const SlotCase& c) {
    return std::to_string(c.slots) + " slots " + std::to_string(c.aiTemplates) + " computer cars player in " +
           std::to_string(c.playerSlot) + " each used at most " + std::to_string(c.maxUsesOfATemplate);
}
// GoogleTest finds this by argument-dependent lookup and prints the text for a failing case
// instead of raw bytes.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << Describe(c); }

class SectionSlots : public ::testing::TestWithParam<SlotCase>, public SectionWorld {};

// The player's car takes slot count / 2; computer cars use every template once before repeats.
TEST_P(SectionSlots, PlayerInTheMiddleComputerCarsWithoutEarlyRepeats) {
    const SlotCase& c = GetParam();
    MakeColliderRacers(c.aiTemplates);
    Build();
    Section* tmpl = MakeTrackSection("S", c.slots);
    // The choice of cars is drawn at random, so each case is repeated with ten fixed seeds. The
    // template is shared, and the earlier copies stay in the world.
    for (std::int64_t seed = 1; seed <= 10; ++seed) {
        Section* section = Instantiate(tmpl, dynamic);
        SeededRandom random(seed);
        section->Setup(*def, random);
        ASSERT_EQ(section->drivers.size(), static_cast<std::size_t>(c.slots));
        EXPECT_EQ(section->drivers[c.playerSlot].get(), section->player.get());
        EXPECT_EQ(section->player->name(), "PlayerCar");
        std::map<std::string, int> uses;
        for (int i = 0; i < c.slots; ++i) {
            SplineRunner* car = section->drivers[i].get();
            EXPECT_EQ(car->section.get(), section);
            EXPECT_EQ(car->transform()->parent(), dynamic) << "cars live beside the section";
            EXPECT_EQ(car->transform()->position(), section->positionsContainer->GetChild(i)->position());
            // Uses are counted by car name, so two templates with the same name would be added
            // together and could break the limit.
            if (car != section->player.get()) ++uses[car->name()];
        }
        for (auto& [name, n] : uses) EXPECT_LE(n, c.maxUsesOfATemplate) << name;
        // Full use of the templates can only be demanded when there are enough computer slots:
        // with 4 slots for 2 templates, both names must turn up.
        if (c.slots - 1 >= c.aiTemplates && c.aiTemplates > 0) {
            EXPECT_EQ(uses.size(), static_cast<std::size_t>(c.aiTemplates)) << "every template used";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, SectionSlots,
                         ::testing::Values(SlotCase{5, 2, 2, 2},  // two templates, four computer slots: two each
                                           SlotCase{4, 3, 2, 1}, SlotCase{1, 0, 0, 0}, SlotCase{5, 4, 2, 1},
                                           SlotCase{3, 1, 1, 2}),
                         [](const auto& info) { return test::ParamName(Describe(info.param)); });

TEST(Section, SetupBuildsTheRoadTheCarsAndTheCentrePath) {
    SectionWorld world;
    GameObject* follower = nullptr;
    world.MakeColliderRacers(2);
    world.Build();
    Section* tmpl = world.MakeTrackSection("S", 3);
    follower = GameObject::Create("FollowDriver", tmpl->transform());
    // The template points at its own child. After Setup the copy of that child has to hang under
    // the player's car at a local position of zero, as checked at the end.
    tmpl->followExactDriverPosition = follower->transform();
    world.def->player.racerDef.speed = {20.f, 44.f};
    Section* section = Instantiate(tmpl, world.dynamic);
    SeededRandom random(3);
    // Capturing starts just before Setup, so errors logged while the world and the copy were made
    // do not count.
    LogCapture log;
    section->Setup(*world.def, random);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    EXPECT_GT(section->meshGenerator->pisteTrianglesCount, 0) << "the road mesh is generated";
    EXPECT_TRUE(section->meshGenerator->collider->sharedMesh);
    // The centre path: smoothed, on the circle, not offset.
    ASSERT_GT(section->basePath.size(), 20u);
    // The band runs from 174 to 186 around the origin. It leaves room for smoothing and sampling,
    // but a path shifted sideways by 10 would fall outside it.
    for (const glm::vec3& p : section->basePath) EXPECT_NEAR(glm::length(p), 180.f, 6.f);
    for (auto& car : section->drivers) {
        const bool isPlayer = car.get() == section->player.get();
        EXPECT_EQ(car->driver->def.speed, glm::vec2(20.f, 44.f)) << "every car drives on the player's RacerDef";
        EXPECT_EQ(car->playerIndicator->gameObject()->activeSelf(), isPlayer);
        EXPECT_EQ(car->GetComponent<AutoBoost>()->enabled(), !isPlayer);
        EXPECT_FALSE(car->waypoints.empty()) << "an offset path along the track";
    }
    Transform* attached = section->player->transform()->Find("FollowDriver");
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->localPosition(), glm::vec3(0.f));
}

// Takes the sources away one at a time: first the marker, then the centre path, until only the
// trajectory's control points remain. Setup is not called, so the centre path holds just what the
// test assigns.
TEST(Section, CheckpointFallsBackToTheCentrePathThenToTheMiddleControlPoint) {
    SectionWorld world;
    world.Build();
    Section* section = Instantiate(world.MakeTrackSection("S", 1), world.dynamic);
    EXPECT_EQ(section->GetCheckpointPosition(), glm::vec3(-180.f, 0.f, 0.f)) << "the marker";
    section->checkpointPosition = nullptr;
    section->basePath = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    EXPECT_EQ(section->GetCheckpointPosition(), glm::vec3(2.f, 0.f, 0.f)) << "the middle of the centre path";
    section->basePath.clear();
    // The middle of 5 control points is (-180, 0, 0), in the section's (here mirrored, moved) space.
    section->transform()->SetLocalScale({-1.f, 1.f, 1.f});
    section->transform()->SetPosition({10.f, 0.f, 20.f});
    const glm::vec3 p = section->GetCheckpointPosition();
    // Mirroring turns x from -180 to 180, and the move adds 10, giving 190. In z, 0 plus 20 gives
    // 20.
    EXPECT_NEAR(p.x, 190.f, 1e-3f);
    EXPECT_NEAR(p.z, 20.f, 1e-3f);
}

// Lap counting at the line, driven by calls as the finish line's trigger makes them.
class SectionLaps : public SectionWorld, public ::testing::Test {
protected:
    // The handlers are connected and the clock is set to 100 before StartRace, so the first lap of
    // each car is stamped with 100 and later times read as seconds after that.
    void SetUp() override {
        section = LiveSection(3);
        section->onRunnerEndTurn += [this](SplineRunner* r) { endTurns.push_back(r); };
        section->onRunnerWin += [this](SplineRunner* r) { wins.push_back(r); };
        At(100.f);
        section->StartRace(Drawer());
    }
    // The time is absolute, not a delay. It has to be set before the crossing is reported, because
    // the lap length is judged from the clock at that moment.
    void Cross(SplineRunner* car, float time) {
        At(time);
        section->DidEnterStart(BodyOf(car));
    }

    Section* section = nullptr;
    std::vector<SplineRunner*> endTurns, wins;
};

TEST_F(SectionLaps, RaceStartGivesThePlayerTheRouteAndEveryCarAFreshRecord) {
    EXPECT_TRUE(section->isRaceStarted);
    EXPECT_EQ(section->player->waypoints, *Drawer().smoothed_path);
    for (auto& car : section->drivers) {
        EXPECT_TRUE(car->driver->isRunning);
        // Turns count from 1, the lap being driven, so the value goes to 2 after the first counted
        // crossing. A place of -1 means the car has not finished.
        EXPECT_EQ(car->racer->currentTurn, 1);
        EXPECT_EQ(car->racer->timeTurnStarted, 100.f);
        EXPECT_EQ(car->racer->place, -1);
        EXPECT_FALSE(car->racer->hasFinished);
    }
    EXPECT_TRUE(section->cameraAnim->GetBool("IsRaceOnGoing"));
    EXPECT_FALSE(section->cameraAnim->GetBool("IsWin"));
}

TEST_F(SectionLaps, ACrossingSoonerThanTheMinimumCountsNothingAndRestartsTheWindow) {
    SplineRunner* car = section->drivers[0].get();
    Cross(car, 103.f);  // 3 s after the start
    EXPECT_EQ(car->racer->currentTurn, 1);
    EXPECT_TRUE(endTurns.empty()) << "no event for an uncounted crossing";
    Cross(car, 109.f);  // 6 s after the previous crossing
    EXPECT_EQ(car->racer->currentTurn, 2);
    EXPECT_EQ(endTurns, std::vector<SplineRunner*>{car});
}

// The cars cross one second apart, at 110, 111 and 112 and then every ten seconds. The third
// counted crossing finishes a car, so the places follow the crossing order at 130, 131 and 132.
TEST_F(SectionLaps, FinishersArePlacedInOrderAndAFinishedCarCrossingAgainOnlyVibrates) {
    SplineRunner* a = section->drivers[0].get();
    SplineRunner* b = section->player.get();
    SplineRunner* c = section->drivers[2].get();
    LogCapture log;
    // Three counted crossings each; a finishes first, then the player, then c.
    for (int lap = 1; lap <= 3; ++lap) {
        Cross(a, 100.f + 10.f * lap);
        Cross(b, 101.f + 10.f * lap);
        Cross(c, 102.f + 10.f * lap);
    }
    // Three cars with two laps each that do not finish give 6; the three finishing crossings add
    // none. Vibrations are observed through the log.
    EXPECT_EQ(log.CountOf("MEDIUM"), 6) << "a vibration for each lap that does not finish";
    EXPECT_EQ(wins, (std::vector<SplineRunner*>{a, b, c}));
    EXPECT_EQ(a->racer->place, 1);
    EXPECT_EQ(b->racer->place, 2);
    EXPECT_EQ(c->racer->place, 3);
    EXPECT_EQ(a->racer->currentTurn, 4);
    EXPECT_EQ(section->nbRunnerFinished, 3);
    for (SplineRunner* car : {a, b, c}) {
        EXPECT_TRUE(car->racer->hasFinished);
        EXPECT_FALSE(car->driver->isRunning) << "a finished car is stopped";
    }
    EXPECT_TRUE(section->cameraAnim->GetBool("IsWin")) << "the player finished";

    // The winners are deliberately not cleared: their count staying at 3 shows that the extra
    // crossing raises no second win, although the end-of-turn event still fires.
    endTurns.clear();
    log.Clear();
    Cross(a, 200.f);
    EXPECT_EQ(a->racer->place, 1) << "a finished car keeps its place";
    EXPECT_EQ(section->nbRunnerFinished, 3);
    EXPECT_EQ(wins.size(), 3u);
    EXPECT_EQ(endTurns, std::vector<SplineRunner*>{a});
    EXPECT_EQ(log.CountOf("MEDIUM"), 1);
}

// The win and crash events are raised for computer cars as well; only the camera flags depend on
// the car being the player's.
TEST_F(SectionLaps, OnlyThePlayersFinishAndCrashMoveTheCamera) {
    SplineRunner* ai = section->drivers[0].get();
    for (int lap = 1; lap <= 3; ++lap) Cross(ai, 100.f + 10.f * lap);
    ASSERT_EQ(wins, std::vector<SplineRunner*>{ai});
    EXPECT_FALSE(section->cameraAnim->GetBool("IsWin"));
    std::vector<SplineRunner*> crashes;
    section->onRunnerDidCrash += [&](SplineRunner* r) { crashes.push_back(r); };
    section->drivers[2]->Crash();
    EXPECT_FALSE(section->cameraAnim->GetBool("IsGameOver"));
    section->player->Crash();
    EXPECT_TRUE(section->cameraAnim->GetBool("IsGameOver"));
    EXPECT_EQ(crashes, (std::vector<SplineRunner*>{section->drivers[2].get(), section->player.get()}));
}

TEST_F(SectionLaps, CollidersOutsideCarsAndCrossingsBeforeTheStartAreIgnored) {
    GameObject* cone = GameObject::Create("Cone", dynamic);
    auto* coneCollider = cone->AddComponent<BoxCollider>();
    section->DidEnterStart(coneCollider);
    section->DidEnterStart(nullptr);
    EXPECT_TRUE(endTurns.empty());

    Section* idle = Instantiate(MakeTrackSection("Idle", 1), dynamic);
    SeededRandom random(1);
    idle->Setup(*def, random);
    SplineRunner* car = idle->player.get();
    // Puts the car on its first lap without starting the section. The clock stands at 100 here and
    // at 500 for the crossing, so too short a lap cannot be why nothing is counted.
    car->racer->StartRun();
    At(500.f);
    idle->DidEnterStart(BodyOf(car));
    EXPECT_EQ(car->racer->currentTurn, 1) << "the race has not started";
}

TEST_F(SectionLaps, ThePlayersLapPlaysTheEffectAtTheLineFacingBack) {
    // The effect's template lives outside the section, so a child of that name found under the
    // section can only be a played copy.
    GameObject* fxTemplate = GameObject::Create("LapFx", &templates);
    section->fxEndTurn = fxTemplate->AddComponent<FX>();
    section->finishLine->transform()->SetRotation(QuaternionMath::Euler(0.f, 90.f, 0.f));  // forward +x
    Cross(section->drivers[0].get(), 110.f);
    EXPECT_EQ(section->transform()->Find("LapFx"), nullptr) << "not for a computer car";
    Cross(section->player.get(), 111.f);
    Transform* played = section->transform()->Find("LapFx");
    ASSERT_TRUE(played) << "the copy plays under the section";
    EXPECT_EQ(played->position(), section->GetStartPosition());
    // The line faces +x, so an effect facing back must point along -x, half a turn about the
    // vertical axis.
    const glm::vec3 forward = played->forward();
    EXPECT_NEAR(forward.x, -1.f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.f, 1e-4f);
}

// The finish line as the section prefabs author it: a trigger volume whose relay calls the
// section's DidEnterStart with the collider; the relay's target is remapped onto each copy.
TEST(Section, FinishLineTriggerCountsACarDrivingThroughIt) {
    SectionWorld world;
    // Declared after the world, so it is destroyed first, while the engine it was given still
    // exists.
    PhysicsSystem physics(world.engine);
    world.MakeColliderRacers(0);
    // Added to the prefab before Setup copies it, so the player's live car has a body that physics
    // can move into the trigger.
    auto* rb = world.def->skins->playerPrefab->gameObject()->AddComponent<Rigidbody>();
    rb->useGravity = false;
    world.Build();
    Section* tmpl = world.MakeTrackSection("S", 1);
    GameObject* line = tmpl->finishLine.get();
    auto* volume = line->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {90.f, 10.f, 4.f};
    auto* relay = line->AddComponent<TriggerEvents>();
    // The method is named by a string, so the compiler will not notice if it is renamed in the
    // section.
    relay->onTriggerEnter.calls.push_back({Ref<Component>(tmpl), "DidEnterStart"});
    relay->onTriggerExit.calls.push_back({Ref<Component>(tmpl), "DidExitStart"});

    Section* section = Instantiate(tmpl, world.dynamic);
    SeededRandom random(1);
    section->Setup(*world.def, random);
    // With a single lap to do, the first counted crossing is also the win: the turn goes from 1 to
    // 2 and the car takes place 1.
    section->turnsToDo = 1;
    SplineRunner* car = section->player.get();
    // The lap tests show that a crossing 3 s after the start is rejected by default, and this car
    // arrives far sooner, so the minimum is lowered.
    car->racer->minimumTimeForATurn = 0.5f;
    car->driver->SetEnabled(false);  // the test pushes the body instead of steering it
    std::vector<SplineRunner*> wins;
    section->onRunnerWin += [&](SplineRunner* r) { wins.push_back(r); };
    section->StartRace(world.Drawer());
    // From 30 units before the line at (180, 0, 0), along +z through it.
    car->transform()->SetPosition({180.f, 0.f, -30.f});
    Rigidbody* body = car->GetComponent<Rigidbody>();
    for (int i = 0; i < 90; ++i) {
        // Set again on each frame so that drag or contact cannot slow the car. At 40 units per
        // second, the 50 units from z = -30 to z = 20 take 1.25 s.
        body->SetVelocity({0.f, 0.f, 40.f});
        world.Frame();
    }
    EXPECT_GT(car->transform()->position().z, 20.f) << "the car went through the line";
    EXPECT_EQ(car->racer->currentTurn, 2);
    EXPECT_EQ(wins, std::vector<SplineRunner*>{car});
    EXPECT_EQ(car->racer->place, 1);
}

}  // namespace
