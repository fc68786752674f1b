/*
 * Drives cars through real physics steps and checks speed, steering, boost, dust, tyre marks,
 * stopping, crashing and sound. CarDriverTest builds a bare car by hand over a flat box; derived
 * fixtures add a computer car's automatic boosting, the authored car prefabs, a closed route and
 * audio. A test sets the race definition first, makes the car, adjusts the driver and then
 * advances fixed frames, reading results from the rigidbody and the driver. The clock, the random
 * generator and the physics settings are global, so tests that depend on them set them up
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/QuaternionMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/SkinsDef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "game/race/AutoBoost.h"
#include "game/race/CarSounds.h"
#include "game/race/CarDriver.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"
#include "game/track/TrajectoryMeshGenerator.h"
#include "toolkit/fx/FX.h"
#include "toolkit/pooling/PoolsManager.h"

using namespace lapline;

namespace {

// Times in these tests are frame counts multiplied by this value: 50 frames are one second.
constexpr float kStep = 0.02f;  // one frame = exactly one physics step
constexpr int kPisteLayer = 8;
const glm::vec3 kForward{0.f, 0.f, 1.f};
const glm::vec3 kRight{1.f, 0.f, 0.f};
const glm::vec3 kOffPiste{3000.f, 1.f, 0.f};  // no ground there at all

// A car floating just above a large piste (a box on the piste layer whose top is y = 0), with
// real physics, its trails, dust and boost particles, intact and wrecked models.
class CarDriverTest : public ::testing::Test {
protected:
    // The clock is global and would otherwise carry on from the previous test. The piste reaches
    // 600 units from the origin along x and z, so the off-piste spot at x = 3000 has no ground
    // beneath it.
    void SetUp() override {
        Time::Reset();
        def->player.racerDef.rotationSpeedAfterBoost = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
        game = GameObject::Create("Game", &scene);
        game->AddComponent<CoreDefProvider>()->coreDef = def;
        GameObject* piste = GameObject::Create("Piste", game->transform());
        piste->SetLayer(kPisteLayer);
        piste->transform()->SetPosition({0.f, -0.5f, 0.f});
        piste->AddComponent<BoxCollider>()->size = {1200.f, 1.f, 1200.f};
    }
    // Objects are destroyed while the engine and the physics system still exist. Templates are
    // kept in a separate list and have to be destroyed one by one.
    void TearDown() override {
        scene.Clear();
        for (GameObject* t : templates) Scene::DestroyImmediate(t);
    }

    // Builds the car at `position`, facing +z; running unless told otherwise.
    CarDriver* MakeCar(const glm::vec3& position = {0.f, 1.f, -150.f}, bool running = true) {
        GameObject* car = GameObject::Create("Car", game->transform());
        // The car stays inactive while it is put together, so its components first become active
        // with their references already set.
        car->SetActive(false);
        car->transform()->SetPosition(position);
        rb = car->AddComponent<Rigidbody>();
        // Without gravity the car keeps its height: its box is 1 high and centred at y = 1, so its
        // underside floats 0.5 above the piste. With rotation frozen, collisions cannot turn it.
        rb->useGravity = false;
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        car->AddComponent<BoxCollider>()->size = {8.f, 1.f, 16.f};
        driver = car->AddComponent<CarDriver>();
        driver->rb = rb;
        // The definition is copied into the driver, so a test has to change the race values before
        // calling MakeCar; later changes would not reach this car.
        driver->def = def->player.racerDef;
        driver->pisteLayerMask.Set(kPisteLayer);
        driver->carAlive = GameObject::Create("Alive", car->transform());
        driver->carCrashed = GameObject::Create("Crashed", car->transform());
        driver->tireMarksRoad = GameObject::Create("MarksRoad", car->transform())->AddComponent<TrailRenderer>();
        driver->tireMarksOffRoad = GameObject::Create("MarksOffRoad", car->transform())->AddComponent<TrailRenderer>();
        dust = Particles(car, "Dust");
        boost = Particles(car, "BoostFlames");
        driver->fxOffRoad = {dust};
        driver->boostFx = {boost};
        // Takes a direction, not angles. Given before activation, it makes the car start out
        // facing +z.
        driver->SetRotation(kForward);
        car->SetActive(true);
        driver->isRunning = running;
        return driver;
    }
    static ParticleSystem* Particles(GameObject* car, const char* name) {
        auto* p = GameObject::Create(name, car->transform())->AddComponent<ParticleSystem>();
        // With automatic playing off, a playing system shows that the driver started it.
        p->playOnAwake = false;
        return p;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    float Speed() const { return glm::length(rb->velocity()); }
    // Moves the car at once, keeping its velocity.
    void Teleport(const glm::vec3& p) { rb->SetPosition(p); }

    // Members are destroyed in reverse order, so physics goes before the engine it was given, and
    // the engine before its scene. Keep this order when adding members.
    std::shared_ptr<CoreDef> def = std::make_shared<CoreDef>();
    Scene scene{"cars"};
    Engine engine{scene};
    PhysicsSystem physics{engine};
    GameObject* game = nullptr;
    Rigidbody* rb = nullptr;
    CarDriver* driver = nullptr;
    ParticleSystem* dust = nullptr;
    ParticleSystem* boost = nullptr;
    std::vector<GameObject*> templates;
};

// The car is given a speed of 20, which over five frames would carry it 2 units if it were not
// held. The position tolerance of 0.0001 means that it may not move even in the first step.
TEST_F(CarDriverTest, AnIdleCarIsHeldAndCannotBoost) {
    MakeCar({0.f, 1.f, 0.f}, false);
    rb->SetVelocity({0.f, 0.f, 20.f});
    driver->Boost();
    Frames(5);
    EXPECT_EQ(driver->currentBoost, 0.f);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.f));
    EXPECT_NEAR(glm::distance(rb->position(), glm::vec3(0.f, 1.f, 0.f)), 0.f, 1e-4f);
    EXPECT_TRUE(driver->carAlive->activeSelf());
    EXPECT_FALSE(driver->carCrashed->activeSelf()) << "the wreck is hidden before the first frame";
    EXPECT_FALSE(driver->tireMarksRoad->emitting);
    EXPECT_FALSE(driver->tireMarksOffRoad->emitting);
}

// Off the piste, a car faster than speed.x settles at speed.x + decceleration; the limit stays
// speed.y (plus boost), so on the piste it settles at speed.y.
struct SpeedCase {
    // With the speeds set in the test, the piste case settles at speed.y = 35 and the off-piste
    // case at speed.x + decceleration = 10 + 20 = 30.
    const char* name;
    bool onPiste;
    float settles;
};

class CarDriverSpeedTest : public CarDriverTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(CarDriverSpeedTest, SettlesAtItsTargetSpeed) {
    def->player.racerDef.speed = {10.f, 35.f};
    def->player.racerDef.acceleration = 40.f;
    def->player.racerDef.decceleration = 20.f;
    MakeCar(GetParam().onPiste ? glm::vec3(0.f, 1.f, -150.f) : kOffPiste);
    // A low mass lets the velocity change more in each step, so the car settles well within the
    // run. Making both masses equal keeps boost from altering the steering.
    driver->mass = driver->massOnBoost = 10.f;
    // 170 frames are 3.4 s. At no more than 35 units per second the car covers under 120 units, so
    // one starting at z = -150 is still over the piste.
    Frames(170);
    EXPECT_NEAR(Speed(), GetParam().settles, 0.01f);
    EXPECT_NEAR(driver->currentSpeed, GetParam().settles, 0.01f);
    EXPECT_EQ(driver->isOnPiste, GetParam().onPiste);
    const glm::vec3 heading = glm::normalize(rb->velocity());
    EXPECT_NEAR(heading.z, 1.f, 1e-4f) << "along the heading";
}

INSTANTIATE_TEST_SUITE_P(Cases, CarDriverSpeedTest,
                         ::testing::Values(SpeedCase{"OnPiste", true, 35.f}, SpeedCase{"OffPiste", false, 30.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The velocity gains force divided by mass in each step, not scaled by the step's length: 50 /
// 1000 = 0.05 in the first frame and 50 / 25 = 2 in each of the next two.
TEST_F(CarDriverTest, SteeringIsLimitedByTheForceAndTheMass) {
    MakeCar();
    driver->steerMaxForce = 50.f;
    // Set after the car is activated but before it has run a frame, which is why the first step
    // still uses the starting mass.
    driver->mass = driver->massOnBoost = 25.f;
    Frames(1);
    const float first = Speed();
    EXPECT_NEAR(first, 0.05f, 1e-4f) << "until its first frame the steering mass is 1000";
    Frames(1);
    EXPECT_NEAR(Speed(), first + 2.f, 1e-3f) << "then at most 50 / 25 per step";
    Frames(1);
    EXPECT_NEAR(Speed(), first + 4.f, 1e-3f);
}

TEST_F(CarDriverTest, DustPlaysOnceWhenTheCarLeavesThePisteAndStopsWhenItIsBack) {
    MakeCar();
    Frames(5);
    EXPECT_FALSE(dust->isPlaying());
    Teleport(kOffPiste);
    Frames(1);
    EXPECT_FALSE(driver->isOnPiste);
    EXPECT_TRUE(dust->isPlaying()) << "one step off the piste is enough";
    Teleport({0.f, 1.f, -100.f});
    Frames(1);
    EXPECT_TRUE(driver->isOnPiste);
    EXPECT_FALSE(dust->isPlaying()) << "stopped on the first step back";

    Teleport(kOffPiste);
    Frames(1);
    // Read after the first step off the piste. If each step restarted the system, its time would
    // fall back and ten more frames would not raise it.
    const float cycle = dust->time();
    Frames(10);
    EXPECT_TRUE(dust->isPlaying());
    EXPECT_GT(dust->time(), cycle) << "played once, not restarted every step";
}

// The boost starts at 20 and loses 10 per second, so it stays within 5 of its fresh value for 5 /
// 10 = 0.5 s, or 25 frames.
TEST_F(CarDriverTest, ABoostReadsAsBoostedWithin5OfItsFreshValue) {
    def->player.racerDef.boostSpeed = 20.f;
    def->player.racerDef.boostLosePerSecond = 10.f;
    MakeCar();
    driver->Boost();
    EXPECT_FLOAT_EQ(driver->currentBoost, 20.f);
    EXPECT_TRUE(driver->IsBoostedNow());
    int boostedFrames = 0;
    // The frame limit keeps a boost that fails to decay from hanging the test; the duration check
    // below would then fail.
    while (driver->IsBoostedNow() && boostedFrames < 100) {
        Frames(1);
        ++boostedFrames;
        if (boostedFrames == 2) {
            EXPECT_TRUE(boost->isPlaying()) << "boost particles while boosted";
        }
    }
    EXPECT_NEAR(boostedFrames * kStep, 0.5f, kStep + 1e-4f);
    Frames(1);
    EXPECT_FALSE(boost->isPlaying()) << "stopped at the first step no longer boosted";
    EXPECT_GT(driver->currentBoost, 0.f) << "the boost itself lasts longer than its boosted window";
    // About 15 of the boost is left when the window closes. Another 2 s would take off 20, so it
    // has to reach zero and stay there.
    Frames(100);
    EXPECT_EQ(driver->currentBoost, 0.f) << "decays to 0, never below";
}

TEST_F(CarDriverTest, ABoostedCarMayGoFasterByItsBoost) {
    MakeCar();
    // At mass 1 steering hardly delays the car, so its speed comes up against the limit within the
    // 50 frames.
    driver->mass = driver->massOnBoost = 1.f;
    for (int i = 0; i < 50; ++i) {
        driver->Boost();
        Frames(1);
    }
    // The limit is speed.y + the boost left at the step, which decays a little after each Boost.
    EXPECT_GT(Speed(), 35.f + 11.f);
    // The upper bound is speed.y of 35 plus a full boost of 12, or 47, with a small rounding
    // margin.
    EXPECT_LE(Speed(), 35.f + 12.f + 1e-3f);
}

// The car turns towards its heading at 360°/s without boost and 180°/s at full boost.
struct TurnCase {
    // One frame of 0.02 s allows 360 * 0.02 = 7.2 degrees without boost and 180 * 0.02 = 3.6
    // degrees at full boost.
    const char* name;
    bool boosted;
    float degreesPerSecond;
};

class CarDriverTurnTest : public CarDriverTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CarDriverTurnTest, TurnRateIsLimited) {
    MakeCar();
    // A first frame along the starting heading gets the driver's start-up step out of the way, so
    // the next frame measures turning alone.
    Frames(1);
    // The new heading is 90 degrees away, far more than one frame can turn, so the rate limit
    // alone decides the result.
    driver->SetRotation(kRight);
    if (GetParam().boosted) driver->Boost();
    Frames(1);
    // The car starts with the identity rotation, facing +z, so its angle from identity is exactly
    // what it has turned.
    const float turned = QuaternionMath::Angle(QuaternionMath::Identity(), rb->rotation());
    EXPECT_NEAR(turned, GetParam().degreesPerSecond * kStep, 0.01f);
    EXPECT_NEAR(QuaternionMath::Angle(driver->currentRotation, rb->rotation()), 0.f, 1e-2f);
    // The target takes the whole change at once; only the current rotation is limited in rate.
    EXPECT_EQ(driver->targetRotation, QuaternionMath::LookRotation(kRight));
}

INSTANTIATE_TEST_SUITE_P(Cases, CarDriverTurnTest,
                         ::testing::Values(TurnCase{"Unboosted", false, 360.f}, TurnCase{"FullBoost", true, 180.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Marks depend on the angle between heading and velocity or on a decaying boost, and the ground
// below picks which of the two trails emits. Each part first returns to a state without marks, so
// a trail that emits afterwards has a single cause.
TEST_F(CarDriverTest, TiresMarkTheGroundTheySkidOn) {
    MakeCar();
    Frames(10);  // straight at full speed: no marks
    EXPECT_FALSE(driver->tireMarksRoad->emitting);
    EXPECT_FALSE(driver->tireMarksOffRoad->emitting);

    driver->SetRotation(kRight);  // heading a right angle away from the velocity
    Frames(1);
    EXPECT_TRUE(driver->tireMarksRoad->emitting);
    EXPECT_FALSE(driver->tireMarksOffRoad->emitting);

    // The heading is aligned with the actual velocity, not with +z, because the skid has already
    // bent the car's course.
    driver->SetRotation(glm::normalize(rb->velocity()));
    Frames(2);
    EXPECT_FALSE(driver->tireMarksRoad->emitting);
    Teleport(kOffPiste);
    driver->SetRotation(-kRight);
    Frames(1);
    EXPECT_FALSE(driver->tireMarksRoad->emitting);
    EXPECT_TRUE(driver->tireMarksOffRoad->emitting) << "off the piste the other trail marks";

    // A decaying boost skids too, even straight ahead.
    Teleport({0.f, 1.f, -150.f});
    // Teleporting keeps the sideways velocity from the last skid, so the heading is matched to it
    // and a few frames pass before the boost is tried.
    driver->SetRotation(glm::normalize(rb->velocity()));
    Frames(3);
    EXPECT_FALSE(driver->tireMarksRoad->emitting);
    driver->Boost();
    Frames(2);
    EXPECT_TRUE(driver->tireMarksRoad->emitting);
}

TEST_F(CarDriverTest, BorderTrianglesOfTheRoadAreNotThePiste) {
    // A road of one piste quad (z < 0) and one border quad (z > 0), piste triangles first.
    auto mesh = std::make_shared<Mesh>("road");
    mesh->SetVertices(std::vector<glm::vec3>{{-50, 0, -50}, {-50, 0, 0}, {50, 0, 0}, {50, 0, -50},
                                             {-50, 0, 0}, {-50, 0, 50}, {50, 0, 50}, {50, 0, 0}});
    // The two quads go into separate submeshes, with the piste in the first. The triangles then
    // number 0 and 1 for the piste and 2 and 3 for the border.
    mesh->SetTriangles(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}, 0);
    mesh->SetTriangles(std::vector<std::uint32_t>{4, 5, 6, 4, 6, 7}, 1);
    GameObject* road = GameObject::Create("Road", game->transform());
    // Placed beyond the edge of the large piste box from the fixture, so this road is the only
    // ground beneath the car.
    road->transform()->SetPosition({2000.f, 0.f, 0.f});
    road->SetLayer(kPisteLayer);
    auto* collider = road->AddComponent<MeshCollider>();
    collider->sharedMesh = mesh;
    auto* generator = road->AddComponent<TrajectoryMeshGenerator>();
    generator->collider = collider;
    // The count marks the boundary: a ray that hits a triangle below it is on the piste, and one
    // at or above it is on the border, although both share one collider and one layer.
    generator->pisteTrianglesCount = 2;

    MakeCar({2000.f, 1.f, -20.f});
    Frames(2);
    EXPECT_TRUE(driver->isOnPiste);
    // The same x and height but z = 20 instead of -20, which puts the car over the border quad.
    Teleport({2000.f, 1.f, 20.f});
    Frames(1);
    EXPECT_FALSE(driver->isOnPiste) << "the border is hit but is not the piste";
    EXPECT_TRUE(dust->isPlaying());
}

// Stopping is not the same as being idle: an idle car is held in place, while a stopped driver is
// disabled and leaves the body to its raised drag.
TEST_F(CarDriverTest, StopLetsTheCarCoastAndLeaveItsLastMark) {
    MakeCar();
    driver->Boost();
    Frames(10);
    const float before = Speed();
    driver->Stop();
    EXPECT_FALSE(driver->isRunning);
    EXPECT_FALSE(driver->enabled());
    EXPECT_FLOAT_EQ(rb->drag, 2.2f);
    EXPECT_FLOAT_EQ(rb->angularDrag, 2.f);
    // The car is still over the piste here, yet it is the off-road trail that Stop leaves
    // emitting.
    EXPECT_TRUE(driver->tireMarksOffRoad->emitting);
    EXPECT_FALSE(driver->tireMarksRoad->emitting);
    EXPECT_FALSE(boost->isPlaying());
    Frames(10);
    EXPECT_GT(Speed(), 0.f) << "not held: it coasts";
    // A drag of 2.2 over 0.2 s leaves about 64 percent of the speed, just under the 70 percent
    // allowed.
    EXPECT_LT(Speed(), before * 0.7f) << "under the stopped drags";
}

TEST_F(CarDriverTest, CrashShowsTheWreckPlaysTheEffectAndStops) {
    ContentErrors errors;
    // The effect is built from JSON, so its particle reference is resolved by object name. Its
    // system does not play by itself, so playing sparks show that the crash started them.
    GameObject* effect = Prefabs::FromJson(Json::parse(R"({"name": "Crash", "components": [
        {"type": "FX", "particles": {"ref": "Sparks", "component": "ParticleSystem"}}],
        "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]})"),
                                           "crash effect", errors);
    ASSERT_TRUE(effect) << (errors.errors.empty() ? "" : errors.errors.front());
    // Handed to the fixture straight away so that TearDown destroys it even if a later fatal check
    // ends the test.
    templates.push_back(effect);
    MakeCar();
    driver->crashFx = effect->GetComponent<FX>();
    // A 45 degree heading makes the rotation check meaningful, since an effect left at the
    // identity rotation would fail it. Ten frames at the normal rate allow 72 degrees, enough to
    // complete the turn.
    driver->SetRotation({1.f, 0.f, 1.f});
    Frames(10);
    // Off the piste and boosted, both particle systems are playing before the crash, so finding
    // them stopped afterwards is a real change.
    Teleport(kOffPiste);
    driver->Boost();
    Frames(1);
    ASSERT_TRUE(dust->isPlaying());
    ASSERT_TRUE(boost->isPlaying());

    driver->Crash();
    EXPECT_TRUE(driver->HasCrashed());
    EXPECT_FALSE(driver->carAlive->activeSelf());
    EXPECT_TRUE(driver->carCrashed->activeSelf());
    EXPECT_FALSE(dust->isPlaying());
    EXPECT_FALSE(boost->isPlaying());
    EXPECT_TRUE(driver->tireMarksOffRoad->emitting);
    EXPECT_FALSE(driver->isRunning);
    Transform* car = driver->transform();
    FX* played = nullptr;
    // The template is not a child of the car, so an effect found among its children is the copy
    // that the crash started.
    for (int i = 0; i < car->childCount(); ++i)
        if (auto* fx = car->GetChild(i)->gameObject()->GetComponent<FX>()) played = fx;
    ASSERT_NE(played, nullptr) << "the effect plays on the car";
    EXPECT_NEAR(glm::distance(played->transform()->position(), car->position()), 0.f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(played->transform()->rotation(), car->rotation())), 1.f, 1e-5f);
    EXPECT_TRUE(played->particles->isPlaying());
}

// Follows a wreck through a restart: the crash disables the driver and raises the drag, and
// StartRace on the runner has to undo both and show the intact model again.
TEST_F(CarDriverTest, ARaceStartingAgainRearmsAWreckedCar) {
    MakeCar();
    // A value that differs from the stopped drag of 2.2, so the check after the restart can tell
    // that the car's own value was put back.
    rb->drag = 0.3f;
    auto* runner = driver->gameObject()->AddComponent<SplineRunner>();
    runner->driver = driver;
    runner->waypoints = {{0.f, 1.f, -100.f}, {0.f, 1.f, 0.f}, {0.f, 1.f, 100.f}};
    Frames(10);
    driver->Crash();
    // Two seconds at the stopped drag leave little more than 1 percent of the speed, so the car
    // has practically come to rest.
    Frames(100);
    ASSERT_LT(Speed(), 1.f);

    driver->isRunning = true;  // as the section does when the race starts again after a revive
    runner->StartRace();
    EXPECT_TRUE(driver->enabled());
    EXPECT_FALSE(driver->HasCrashed());
    EXPECT_TRUE(driver->carAlive->activeSelf());
    EXPECT_FALSE(driver->carCrashed->activeSelf());
    EXPECT_FALSE(driver->tireMarksOffRoad->emitting);
    EXPECT_FLOAT_EQ(rb->drag, 0.3f) << "its own drag again";
    Frames(20);
    EXPECT_NEAR(Speed(), 35.f, 0.5f) << "it drives again";

    const float before = Speed();
    // StartRace reaches a driver that is already enabled here, so the restart work must not run
    // again and disturb its velocity.
    runner->StartRace();  // a car that is driving is left alone
    EXPECT_FLOAT_EQ(Speed(), before);
    EXPECT_TRUE(driver->enabled());
}

// AutoBoost on a computer car heading straight at its target.
class AutoBoostTest : public CarDriverTest {
protected:
    // Lays 40 waypoints 20 units apart in the given direction, 800 units in all, so the car does
    // not reach the end of its path in these tests. The direction may differ from the +z heading
    // to put the target to one side.
    void MakeComputerCar(const glm::vec3& targetDirection) {
        MakeCar();
        runner = driver->gameObject()->AddComponent<SplineRunner>();
        runner->driver = driver;
        const glm::vec3 start = driver->transform()->position();
        for (int i = 1; i <= 40; ++i) runner->waypoints.push_back(start + targetDirection * (20.f * static_cast<float>(i)));
        // A constant curve makes the look-ahead distance 10 at any speed, so boosting does not
        // shift the target.
        runner->distanceToTargetOverSpeed = AnimationCurve::Constant(0.f, 100.f, 10.f);
        autoBoost = driver->gameObject()->AddComponent<AutoBoost>();
        autoBoost->s = runner;
        // Starting at speed gives the car a direction of travel that can be compared with the
        // target from the first frame.
        rb->SetVelocity(kForward * 30.f);
    }
    // Frame times at which the car was boosted, over `frames` frames.
    std::vector<float> BoostTimes(int frames) {
        // A boost is noticed by its start time changing between frames, so at most one is recorded
        // per frame. The time read before the loop keeps an earlier boost from being counted.
        std::vector<float> times;
        float last = driver->boostStartTime;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (driver->boostStartTime != last) times.push_back(last = driver->boostStartTime);
        }
        return times;
    }
    SplineRunner* runner = nullptr;
    AutoBoost* autoBoost = nullptr;
};

TEST_F(AutoBoostTest, ZeroLengthPhasesGiveOneFrameBoostsWithShortPauses) {
    // The phase lengths are drawn from the global generator, so a fixed seed makes the run
    // repeatable.
    Random::InitState(12345);
    MakeComputerCar(kForward);
    autoBoost->minMax_MaxTimeBoost = {0.f, 0.f};
    autoBoost->minMax_MinTimeNoBoost = {0.1f, 0.2f};
    const std::vector<float> times = BoostTimes(150);
    // The longest allowed gap is about 0.24 s, so the 3 s run has room for 12 boosts even at the
    // slowest; 10 leaves some margin.
    ASSERT_GE(times.size(), 10u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        const float gap = times[i] - times[i - 1];
        EXPECT_GE(gap, 0.1f) << "never two frames in a row";
        // A pause can only end on a frame, so up to two steps are allowed on top of the longest
        // drawn pause of 0.2 s.
        EXPECT_LE(gap, 0.2f + 2.f * kStep + 1e-4f);
    }
}

TEST_F(AutoBoostTest, PhasesLastTheirDrawnLength) {
    Random::InitState(99);
    MakeComputerCar(kForward);
    // Equal limits leave nothing to chance: the random draw can only give 0.3 s of boosting and
    // 0.5 s of pause.
    autoBoost->minMax_MaxTimeBoost = {0.3f, 0.3f};
    autoBoost->minMax_MinTimeNoBoost = {0.5f, 0.5f};
    const std::vector<float> times = BoostTimes(100);
    ASSERT_FALSE(times.empty());
    // Every frame for 0.3 s, then a pause of 0.5 s.
    int run = 1;
    while (run < static_cast<int>(times.size()) && times[run] - times[run - 1] < kStep * 1.5f) ++run;
    // The loop above counted boosts less than one and a half steps apart, that is, on consecutive
    // frames. A phase of 0.3 s is 15 frames, give or take one.
    EXPECT_NEAR(run * kStep, 0.3f, kStep + 1e-4f);
    ASSERT_LT(run, static_cast<int>(times.size()));
    // Measured from the last boosted frame to the first of the next phase, so it holds the 0.5 s
    // pause plus one or two steps.
    const float pause = times[run] - times[run - 1];
    EXPECT_GE(pause, 0.5f + kStep - 1e-3f);
    EXPECT_LE(pause, 0.5f + 2.f * kStep + 1e-3f);
}

TEST_F(AutoBoostTest, ACarNotHeadingAtItsTargetDoesNotBoost) {
    MakeComputerCar(kRight);  // the target lies to the side of the car's velocity
    // Steering gains force divided by mass in each step, so at this mass the velocity stays close
    // to +z while the target lies towards +x.
    driver->mass = driver->massOnBoost = 1000.f;  // so heavy that it barely turns towards it
    autoBoost->minMax_MaxTimeBoost = {0.f, 0.f};
    EXPECT_TRUE(BoostTimes(30).empty());
    EXPECT_FALSE(autoBoost->wasBoost);
    EXPECT_GT(rb->velocity().z, 25.f) << "still heading away from its target";
}

// The authored cars: every skin is a complete car, and a copy of one drives, boosts and crashes.
class CarPrefabsTest : public CarDriverTest {
protected:
    static std::shared_ptr<SkinsDef> Skins() { return AssetDatabase::Load<SkinsDef>("defs/SkinsDef.json"); }
};

TEST_F(CarPrefabsTest, EverySkinIsACompleteCarInItsOwnColour) {
    auto skins = Skins();
    ASSERT_NE(skins, nullptr);
    std::vector<SplineRunner*> cars{skins->playerPrefab.get()};
    for (auto& ai : skins->aiPrefabs) cars.push_back(ai.get());
    ASSERT_GE(skins->aiPrefabs.size(), 4u);
    // Collects the asset path of each intact model's mesh; two cars sharing a mesh would give the
    // same path.
    std::vector<std::string> looks;
    for (SplineRunner* car : cars) {
        ASSERT_NE(car, nullptr);
        const std::string name = car->name();
        CarDriver* d = car->driver.get();
        ASSERT_NE(d, nullptr) << name;
        EXPECT_TRUE(car->racer) << name;
        EXPECT_TRUE(car->playerIndicator) << name;
        EXPECT_GT(car->distanceToTargetOverSpeed.length(), 0) << name;
        EXPECT_TRUE(d->rb && d->tireMarksRoad && d->tireMarksOffRoad && d->carAlive && d->carCrashed && d->crashFx) << name;
        EXPECT_FALSE(d->fxOffRoad.empty()) << name;
        EXPECT_FALSE(d->boostFx.empty()) << name;
        EXPECT_EQ(d->pisteLayerMask.LayerIndex(), kPisteLayer) << name;
        EXPECT_FALSE(d->carCrashed->activeSelf()) << name;
        EXPECT_NE(car->GetComponentInChildren<BoxCollider>(true), nullptr) << name;
        auto* boostComponent = car->GetComponent<AutoBoost>();
        // The player's prefab was put first in the list, so the first car is the one that must not
        // boost by itself.
        if (car == cars.front()) {
            EXPECT_EQ(boostComponent, nullptr) << "the player boosts with a finger";
        } else {
            ASSERT_NE(boostComponent, nullptr) << name;
            // The component has to refer to the car it sits on; a reference to another prefab
            // would boost the wrong car.
            EXPECT_EQ(boostComponent->s.get(), car) << name;
        }
        auto* filter = d->carAlive->GetComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh) << name;
        looks.push_back(filter->sharedMesh->assetPath());
    }
    // Sorting brings equal paths together, because std::unique only compares neighbours. It
    // returns the end of the range exactly when there are no duplicates.
    std::sort(looks.begin(), looks.end());
    EXPECT_EQ(std::unique(looks.begin(), looks.end()), looks.end()) << "each car has its own colour";
}

TEST_F(CarPrefabsTest, ACopyOfTheComputerCarDrivesItsPathBoostsAndCrashes) {
    auto skins = Skins();
    ASSERT_NE(skins, nullptr);
    SplineRunner* tmpl = skins->aiPrefabs.front().get();
    ASSERT_NE(tmpl, nullptr);
    GameObject* poolsObject = GameObject::Create("PoolsManager", &scene);
    // Kept inactive until its container is assigned, so the manager does not start up without a
    // place for free objects.
    poolsObject->SetActive(false);
    auto* pools = poolsObject->AddComponent<PoolsManager>();
    pools->poolsContainer = GameObject::Create("Free", poolsObject->transform())->transform();
    poolsObject->SetActive(true);
    GameObject* copy = Instantiator::Clone(*tmpl->gameObject(), {0.f, 0.f, -150.f}, QuaternionMath::Identity(),
                                           game->transform());
    auto* car = copy->GetComponent<SplineRunner>();
    CarDriver* d = car->driver.get();
    // If the copy's driver still referred to the template, the test would steer the template and
    // the copy would stand still.
    ASSERT_EQ(d->gameObject(), copy) << "references point into the copy";
    d->def = def->player.racerDef;
    // The path runs from z = -140 to z = 160, and the car starts 10 units before it. Even at a
    // boosted 47 units per second it covers only 94 units in the two seconds, so it stays on the
    // path.
    for (int i = 0; i <= 30; ++i) car->waypoints.push_back({0.f, 0.f, -140.f + 10.f * static_cast<float>(i)});
    car->StartRace();
    d->isRunning = true;
    Frames(100);  // two seconds down a straight line

    EXPECT_GT(copy->transform()->position().z, -150.f + 50.f);
    EXPECT_NEAR(copy->transform()->position().x, 0.f, 1.f);
    EXPECT_NEAR(copy->transform()->position().y, 0.f, 0.5f) << "resting on the piste";
    EXPECT_TRUE(d->isOnPiste);
    // 35 is the top speed without boost, so a higher value can only come from the automatic
    // boosts.
    EXPECT_GT(d->currentSpeed, 35.f) << "its AutoBoost boosts it on the straight";

    car->Crash();
    EXPECT_TRUE(d->carCrashed->activeSelf());
    EXPECT_FALSE(d->carAlive->activeSelf());
    FX* played = nullptr;
    for (int i = 0; i < copy->transform()->childCount(); ++i)
        if (auto* fx = copy->transform()->GetChild(i)->gameObject()->GetComponent<FX>()) played = fx;
    ASSERT_NE(played, nullptr);
    EXPECT_FALSE(played->particlesArray.empty());
    EXPECT_TRUE(played->particlesArray.front()->isPlaying());
    // The systems get a few frames to emit before their particles are counted; right after the
    // crash they are playing but may still be empty.
    Frames(10);
    for (auto& system : played->particlesArray)
        EXPECT_GT(system->particleCount(), 0) << system->name() << ": the crash shows";
    // Together with the ten frames above this makes 4 s after the crash, by which time the effect
    // has to be inactive and back under the pool's container.
    Frames(190);
    EXPECT_FALSE(played->gameObject()->activeSelf()) << "the effect is given back to its pool after its delay";
    EXPECT_EQ(played->transform()->parent(), pools->poolsContainer.get());
}

// A car driving into a stopped one (a car that has finished, or a wreck) on its line: with the
// authored physics settings and cars, it does not shove it down the road, jammed behind it at a
// crawl, but goes on at its own speed; and a car that starts again (a revive) is solid once more.
TEST_F(CarPrefabsTest, ACarDrivingIntoAStoppedOneIsNotJammedBehindIt) {
    ContentErrors errors;
    // These settings are global and decide which layers collide. They are reset at the end so that
    // later tests run with the defaults.
    ASSERT_TRUE(Physics::LoadSettings("settings/Physics.json", errors));
    auto skins = Skins();
    ASSERT_NE(skins, nullptr);
    GameObject* poolsObject = GameObject::Create("PoolsManager", &scene);
    poolsObject->SetActive(false);
    auto* pools = poolsObject->AddComponent<PoolsManager>();
    pools->poolsContainer = GameObject::Create("Free", poolsObject->transform())->transform();
    poolsObject->SetActive(true);
    // One round drives straight at the stopped car and one approaches from 3 units to the side,
    // where the contact would be off centre.
    for (const float lateral : {0.f, 3.f}) {
        SCOPED_TRACE(lateral);
        SplineRunner* cars[2];
        for (int k = 0; k < 2; ++k) {
            // Car 0 is the one to be stopped, at z = 60; car 1 starts behind it at z = 0, shifted
            // sideways by the tested amount.
            GameObject* copy = Instantiator::Clone(*skins->aiPrefabs[static_cast<std::size_t>(k)]->gameObject(),
                                                   {k == 0 ? 0.f : lateral, 0.f, k == 0 ? 60.f : 0.f},
                                                   QuaternionMath::Identity(), game->transform());
            cars[k] = copy->GetComponent<SplineRunner>();
            cars[k]->driver->def = def->player.racerDef;
            // Automatic boosts would push the running car past speed.y, which the test uses as its
            // expected speed.
            if (auto* boost = cars[k]->GetComponent<AutoBoost>()) boost->SetEnabled(false);
            // Both routes run along x = 0, so the running car steers into the stopped one even
            // when it starts to the side.
            for (int i = 0; i <= 60; ++i) cars[k]->waypoints.push_back({0.f, 0.f, 10.f * static_cast<float>(i)});
            cars[k]->StartRace();
            cars[k]->driver->isRunning = true;
        }
        Frames(1);
        CarDriver* parked = cars[0]->driver.get();
        CarDriver* runner = cars[1]->driver.get();
        parked->Stop();
        // Stopping moves the car to another layer, which is how the loaded settings can treat it
        // differently from a driving one.
        ASSERT_EQ(parked->gameObject()->layer(), parked->stoppedLayer.LayerIndex());
        Frames(150);  // three seconds: the running car reaches the stopped one within one
        // Three seconds at 35 units per second make about 105 units, so passing z = 90 leaves time
        // for speeding up but not for crawling behind the other car.
        EXPECT_GT(cars[1]->transform()->position().z, 60.f + 30.f) << "the running car got past";
        EXPECT_NEAR(runner->currentSpeed, def->player.racerDef.speed.y, 2.f) << "at its own speed";
        EXPECT_LT(cars[0]->transform()->position().z, 60.f + 5.f) << "the stopped car was not shoved along";

        parked->Restart();
        EXPECT_EQ(parked->gameObject()->layer(), 11) << "driving again, it is solid for the others";
        // Both cars are removed so that the next round meets neither of them on the same stretch.
        Scene::DestroyImmediate(cars[0]->gameObject());
        Scene::DestroyImmediate(cars[1]->gameObject());
    }
    Physics::ResetSettings();
}

// Two running cars pushing into each other head-on (a route drawn against the traffic, a car
// turned round): they part within a few seconds and drive on, each solid again afterwards.
TEST_F(CarPrefabsTest, TwoCarsPushedTogetherPartWithinAFewSeconds) {
    ContentErrors errors;
    ASSERT_TRUE(Physics::LoadSettings("settings/Physics.json", errors));
    auto skins = Skins();
    ASSERT_NE(skins, nullptr);
    GameObject* poolsObject = GameObject::Create("PoolsManager", &scene);
    poolsObject->SetActive(false);
    auto* pools = poolsObject->AddComponent<PoolsManager>();
    pools->poolsContainer = GameObject::Create("Free", poolsObject->transform())->transform();
    poolsObject->SetActive(true);
    for (const float lateral : {0.f, 2.f}) {
        SCOPED_TRACE(lateral);
        SplineRunner* cars[2];
        for (int k = 0; k < 2; ++k) {
            // Car 0 drives up from z = 0 and car 1 comes down from z = 80. The sign turns both the
            // starting rotation and the waypoints, so each route passes through the other car's
            // start.
            const float dir = k == 0 ? 1.f : -1.f;
            GameObject* copy = Instantiator::Clone(*skins->aiPrefabs[static_cast<std::size_t>(k)]->gameObject(),
                                                   {k == 0 ? 0.f : lateral, 0.f, k == 0 ? 0.f : 80.f},
                                                   QuaternionMath::LookRotation({0.f, 0.f, dir}), game->transform());
            cars[k] = copy->GetComponent<SplineRunner>();
            cars[k]->driver->def = def->player.racerDef;
            if (auto* boost = cars[k]->GetComponent<AutoBoost>()) boost->SetEnabled(false);
            // Each car's line runs straight through where the other one comes from.
            for (int i = 0; i <= 60; ++i)
                cars[k]->waypoints.push_back({k == 0 ? 0.f : lateral, 0.f, (k == 0 ? 0.f : 80.f) + dir * 10.f * i});
            cars[k]->StartRace();
            cars[k]->driver->isRunning = true;
        }
        bool touched = false;
        int frames = 0;
        // Ends as soon as car 0 is 20 units beyond car 1, or after 250 frames, which are 5 s.
        // Reaching the limit means that they stayed jammed, and the check on the frame count
        // fails.
        for (; frames < 250 && cars[0]->transform()->position().z < cars[1]->transform()->position().z + 20.f; ++frames) {
            Frames(1);
            touched = touched || cars[1]->transform()->position().z - cars[0]->transform()->position().z < 17.f;
        }
        EXPECT_TRUE(touched) << "the cars met";
        EXPECT_LT(frames, 250) << "parted within five seconds";
        Frames(100);  // two seconds more: each drives on, at its own speed and solid again
        for (SplineRunner* car : cars) {
            EXPECT_NEAR(car->driver->currentSpeed, def->player.racerDef.speed.y, 2.f);
            EXPECT_EQ(car->gameObject()->layer(), 11);
        }
        // Each car has to end more than 120 units from its own start: car 0 from 0 to past 120,
        // car 1 from 80 to below -40.
        EXPECT_GT(cars[0]->transform()->position().z, 120.f);
        EXPECT_LT(cars[1]->transform()->position().z, -40.f);
        Scene::DestroyImmediate(cars[0]->gameObject());
        Scene::DestroyImmediate(cars[1]->gameObject());
    }
    Physics::ResetSettings();
}

}  // namespace

namespace {

// The player's car prefab driving a drawn loop (a long oval) for 40 s, over flat piste.
class CarOnALoopTest : public CarDriverTest {
protected:
    // Straights along z joined by half-circle ends of radius r, points about 5 apart.
    static std::vector<glm::vec3> Loop(float r) {
        std::vector<glm::vec3> points;
        const float half = 250.f;
        // Divides the half circle's length by 5 to keep the spacing even, with at least 6 steps:
        // radius 120 gives 75 steps and radius 12 gives 7.
        const int arc = std::max(6, static_cast<int>(glm::pi<float>() * r / 5.f));
        for (float z = -half; z < half; z += 5.f) points.push_back({r, 0.f, z});
        // Stops one step short of the half circle's end, because the straight that follows begins
        // with that very point.
        for (int i = 0; i < arc; ++i) {
            const float a = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(arc);
            points.push_back({r * std::cos(a), 0.f, half + r * std::sin(a)});
        }
        for (float z = half; z > -half; z -= 5.f) points.push_back({-r, 0.f, z});
        // The second end runs from pi towards two pi and also leaves out its last point, which is
        // the route's first. The closing piece is therefore implied and not stored.
        for (int i = 0; i < arc; ++i) {
            const float a = glm::pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(arc);
            points.push_back({r * std::cos(a), 0.f, -half + r * std::sin(a)});
        }
        return points;
    }
    static float DistanceToLoop(const std::vector<glm::vec3>& loop, const glm::vec3& p) {
        // Starts larger than any distance that can occur here, so the first segment replaces it.
        float best = 1e9f;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            // The index wraps round so that the piece from the last point back to the first is
            // measured too. Only x and z are compared below, so the car's height does not count as
            // leaving the route.
            const glm::vec3 q = SplineRunner::FindNearestPointOnLine(loop[i], loop[(i + 1) % loop.size()], p);
            best = std::min(best, glm::distance(glm::vec2(q.x, q.z), glm::vec2(p.x, p.z)));
        }
        return best;
    }
    // Drives 40 s (over two laps); the largest distance from the route and the distance covered.
    std::pair<float, float> Drive(float bendRadius, bool boostAll) {
        auto skins = AssetDatabase::Load<SkinsDef>("defs/SkinsDef.json");
        EXPECT_NE(skins, nullptr);
        // Starts on the first straight, 50 units past its beginning and facing along it, so the
        // car is on its route from the outset.
        GameObject* copy = Instantiator::Clone(*skins->playerPrefab->gameObject(), {bendRadius, 0.f, -200.f},
                                               QuaternionMath::Identity(), game->transform());
        auto* car = copy->GetComponent<SplineRunner>();
        CarDriver* d = car->driver.get();
        d->def = def->player.racerDef;
        const std::vector<glm::vec3> loop = Loop(bendRadius);
        car->SetPath(loop);
        car->StartRace();
        d->isRunning = true;
        float worst = 0.f, covered = 0.f;
        glm::vec3 last = copy->transform()->position();
        for (int i = 0; i < 2000; ++i) {
            // Renewed on each frame, so the boost is held near its full value for the whole run.
            if (boostAll) d->Boost();
            Frames(1);
            const glm::vec3 p = copy->transform()->position();
            covered += glm::distance(p, last);
            last = p;
            // The first second is left out so that settling onto the route is not judged. The
            // covered distance does include it.
            if (i > 50) worst = std::max(worst, DistanceToLoop(loop, p));
        }
        return {worst, covered};
    }
};

// Wide bends are followed closely at any speed; through hairpins a boosted car, heavier to steer
// (the player's car steers at twice its mass at full boost), carries wide where an unboosted one
// still holds its line.
struct LoopCase {
    // The worst distance from the route has to lie between the two limits. The lower one is above
    // zero only for the boosted hairpins, which must run at least 10 units wide, so steering that
    // became too good would fail as well.
    const char* name;
    float bendRadius;
    bool boosted;
    float worstAbove, worstBelow;
};

class CarOnALoopCaseTest : public CarOnALoopTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(CarOnALoopCaseTest, KeepsToItsRouteLapAfterLap) {
    const LoopCase& c = GetParam();
    const auto [worst, covered] = Drive(c.bendRadius, c.boosted);
    EXPECT_GE(worst, c.worstAbove);
    EXPECT_LT(worst, c.worstBelow);
    // The least distance is 35 * 40 * 0.95 = 1330 units without boost and 47 * 40 * 0.95 = 1786
    // with it, so a car that keeps to the route only by slowing down fails.
    const float speed = c.boosted ? 35.f + 12.f : 35.f;
    EXPECT_GT(covered, speed * 40.f * 0.95f) << "at speed all the way";
}

// The half circle of a hairpin is about 37.7 units long. Following it exactly means turning some
// 167 degrees per second at 35 units per second, but about 224 at 47.
INSTANTIATE_TEST_SUITE_P(Cases, CarOnALoopCaseTest,
                         ::testing::Values(LoopCase{"WideBends", 120.f, false, 0.f, 3.f},
                                           LoopCase{"WideBendsBoosted", 120.f, true, 0.f, 4.f},
                                           LoopCase{"Hairpins", 12.f, false, 0.f, 7.f},
                                           LoopCase{"HairpinsBoosted", 12.f, true, 10.f, 30.f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The player's car sounds on the silent back end, which keeps what plays.
class CarSoundsTest : public CarDriverTest {
protected:
    void SetUp() override {
        CarDriverTest::SetUp();
        engine.AddSystem(&audio);
    }
    // The scene is cleared while the audio system is still registered. The system then has to be
    // removed, because as a member of this derived class it is destroyed before the base's engine,
    // which would be left with a dangling pointer.
    void TearDown() override {
        CarDriverTest::TearDown();
        engine.RemoveSystem(&audio);
    }
    CarSounds* AddSounds() {
        GameObject* car = driver->gameObject();
        auto* sounds = car->AddComponent<CarSounds>();
        sounds->driver = driver;
        sounds->engineSource = Loop(car, "EngineSound", "audio/EngineLoop.ogg");
        sounds->skidSource = Loop(car, "SkidSound", "audio/Skid.ogg");
        // The skid loop plays from the start and is only made audible through its volume, so
        // squealing is tested by volume and not by whether the source plays.
        sounds->skidSource->volume = 0.f;
        sounds->boostSfx.clip = AssetDatabase::Load<AudioClip>("audio/Boost.ogg");
        return sounds;
    }
    static AudioSource* Loop(GameObject* car, const char* name, const char* clip) {
        auto* s = GameObject::Create(name, car->transform())->AddComponent<AudioSource>();
        s->clip = AssetDatabase::Load<AudioClip>(clip);
        s->loop = true;
        s->Play();
        return s;
    }
    int BoostSounds() const {
        // The comparison adds 1 for each child carrying the name of the one-shot boost sound and 0
        // for the others.
        int n = 0;
        for (int i = 0; i < driver->transform()->childCount(); ++i)
            n += driver->transform()->GetChild(i)->gameObject()->name() == "SFX_Boost";
        return n;
    }
    AudioSystem audio{std::make_unique<NullAudioBackend>()};
};

TEST_F(CarSoundsTest, TheEngineRevsWithSpeedTheTyresSquealInHardTurnsAndABoostWhooshes) {
    // Not running, the car is held at speed zero, so pitch and volume have to sit at their idle
    // values.
    MakeCar({0.f, 1.f, -150.f}, false);
    CarSounds* sounds = AddSounds();
    Frames(3);
    EXPECT_TRUE(sounds->engineSource->isPlaying());
    EXPECT_FLOAT_EQ(sounds->engineSource->pitch, sounds->idlePitch);
    EXPECT_FLOAT_EQ(sounds->engineSource->volume, sounds->idleVolume);

    driver->isRunning = true;
    Frames(40);
    // The share of the top speed, capped at 1, sets the pitch on a straight line: 0 gives the idle
    // pitch, 0.5 the midpoint and 1 the top pitch.
    const float s = std::min(1.f, Speed() / sounds->topSpeed);
    EXPECT_GT(s, 0.5f);
    EXPECT_NEAR(sounds->engineSource->pitch, sounds->idlePitch + (sounds->topPitch - sounds->idlePitch) * s, 1e-3f);
    EXPECT_EQ(sounds->skidSource->volume, 0.f) << "straight ahead";

    // Weaving hard from side to side: the heading swings at the car's full turn rate.
    for (int i = 0; i < 20; ++i) {
        // The side changes every five frames. At 7.2 degrees per frame the car turns only 36
        // degrees before it must swing back, so it does not reach either heading and keeps turning
        // at its full rate.
        driver->SetRotation(i % 10 < 5 ? kRight : -kRight);
        Frames(1);
    }
    EXPECT_GT(sounds->turnRate, sounds->skidTurnRate);
    EXPECT_GT(sounds->skidSource->volume, 0.f);

    EXPECT_EQ(BoostSounds(), 0);
    driver->Boost();
    Frames(2);
    // The second boost comes only two frames after the first, while that one is still in effect,
    // so it extends the boost and does not start a new sound.
    driver->Boost();
    Frames(2);
    EXPECT_EQ(BoostSounds(), 1) << "one whoosh as the boost starts, none while it is held";

    driver->Crash();
    Frames(2);
    EXPECT_FALSE(sounds->engineSource->isPlaying());
    EXPECT_FALSE(sounds->skidSource->isPlaying());
}
