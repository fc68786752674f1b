/*
 * Checks the helper components around a race in small hand-built scenes: lap counting, crash and
 * trigger contacts, camera framing, and objects that follow a car or a path. The lap tests write
 * the clock directly, while the contact, camera rig and follower tests advance an Engine frame by
 * frame and look at the outcome. When a runner's collider meets an obstacle, the section raises
 * the crash event. In the camera tests a rig follows the car's transform while flags on the
 * section's animator move the weights in CameraPoses, which decide where the camera sits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/AuthoredEvent.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/QuaternionMath.h"
#include "engine/math/Vector3Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/Section.h"
#include "game/race/CamController.h"
#include "game/race/CameraPoses.h"
#include "game/race/CarBehaviour.h"
#include "game/race/CarDriver.h"
#include "game/race/CrashCollide.h"
#include "game/race/FollowClosestPointInPath.h"
#include "game/race/FollowDriverTargetPoint.h"
#include "game/race/FollowSplinePointTarget.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"
#include "game/race/TriggerEvents.h"

namespace lapline {
namespace {

// ---------------------------------------------------------------- lap record

struct LapCase {
    const char* name;
    float minimum;
    std::vector<float> crossings;  // game times after a start at 0
    std::vector<bool> counted;
    int finalTurn;
};

class RaceRunnerLaps : public ::testing::TestWithParam<LapCase> {};

TEST_P(RaceRunnerLaps, ACrossingCountsOnlyAfterTheMinimumSinceThePreviousOne) {
    const LapCase& c = GetParam();
    Time::Reset();
    Scene scene;
    auto* racer = GameObject::Create("Car", &scene)->AddComponent<RaceRunner>();
    racer->minimumTimeForATurn = c.minimum;
    racer->place = 4;
    racer->hasFinished = true;
    racer->StartRun();
    EXPECT_EQ(racer->currentTurn, 1);
    EXPECT_EQ(racer->place, -1);
    EXPECT_FALSE(racer->hasFinished);
    for (std::size_t i = 0; i < c.crossings.size(); ++i) {
        // Setting the clock directly makes the intervals exact, which the case that lands right on
        // the minimum needs.
        Time::Mutable().time = c.crossings[i];
        EXPECT_EQ(racer->DidEndTurn(), c.counted[i]) << "crossing at " << c.crossings[i];
        EXPECT_EQ(racer->timeTurnStarted, c.crossings[i]) << "the window restarts either way";
    }
    EXPECT_EQ(racer->currentTurn, c.finalTurn);
}

// The gap is taken from the previous crossing even if that one did not count. In the first case
// the gaps are 0, 3 and 6, so with a minimum of 5 the third counts and the turn goes to 2. In the
// postponing case they are 4, 4, 4 and 5, and just the last is enough although 17 seconds have
// passed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaceRunnerLaps,
    ::testing::Values(LapCase{"StartThenThreeThenNine", 5.f, {0.f, 3.f, 9.f}, {false, false, true}, 2},
                      LapCase{"ExactlyTheMinimumCounts", 5.f, {5.f, 10.f}, {true, true}, 3},
                      LapCase{"RepeatedEarlyCrossingsPostpone", 5.f, {4.f, 8.f, 12.f, 17.f}, {false, false, false, true},
                              2},
                      LapCase{"NoMinimum", 0.f, {0.f, 0.f}, {true, true}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- trigger relay

int seenCount = 0;
// Kept at file scope because the listener is built from content and its handler captures nothing,
// so the test has no object of its own to read the result from.
Collider* seenArg = nullptr;

// Declares an authored-event target that reads the event's argument.
class Listener : public Behaviour {
    LAPLINE_COMPONENT(Listener, Behaviour)
public:
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        // This string is what an authored call's method entry must match. The handler takes no
        // parameter; the collider is read from the current event argument, so it has to be fetched
        // during the call.
        v.Method("Seen", [] {
            ++seenCount;
            seenArg = AuthoredEventArg<Collider*>::Current();
        });
    }
};

LAPLINE_REGISTER_COMPONENT(Listener)

// ---------------------------------------------------------------- contacts in a physics world

class RaceContacts : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    // Empties the scene while the physics system and engine still exist; as later members they are
    // destroyed before the scene itself.
    void TearDown() override { scene.Clear(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }
    // A car without gravity pushed along +x; its collider sits two levels below the runner.
    SplineRunner* Car(const char* name, glm::vec3 position) {
        GameObject* car = GameObject::Create(name, &scene);
        car->transform()->SetPosition(position);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* runner = car->AddComponent<SplineRunner>();
        runner->racer = car->AddComponent<RaceRunner>();
        runner->section = section;
        GameObject* model = GameObject::Create("Model", car->transform());
        GameObject* wheel = GameObject::Create("Wheel", model->transform());
        // The box reaches 1 unit to either side of the car's position. Its own object has no
        // runner, so a contact has to be traced up through the parents to the car.
        wheel->AddComponent<BoxCollider>()->size = {2.f, 2.f, 2.f};
        return runner;
    }
    GameObject* Obstacle(const char* name, glm::vec3 position) {
        GameObject* go = GameObject::Create(name, &scene);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = {2.f, 4.f, 4.f};
        go->AddComponent<CrashCollide>();
        return go;
    }

    Scene scene{"race"};
    Engine engine{scene};
    PhysicsSystem physics{engine};
    Section* section = GameObject::Create("Section", &scene)->AddComponent<Section>();
};

// The car's front starts at x = 1 and meets the obstacle's face at x = 4 after about 15 frames of
// 0.2 units; it is pushed against it for the remaining frames. The single entry shows that a
// lasting contact is not reported again.
TEST_F(RaceContacts, ACarTouchingAnObstacleWithAnyColliderCrashesOnce) {
    std::vector<SplineRunner*> crashes;
    section->onRunnerDidCrash += [&](SplineRunner* r) { crashes.push_back(r); };
    Obstacle("Cone", {5.f, 0.f, 0.f});
    SplineRunner* car = Car("Car", {0.f, 0.f, 0.f});
    Rigidbody* rb = car->GetComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) {
        rb->SetVelocity({10.f, 0.f, 0.f});
        Frames(1);
    }
    EXPECT_EQ(crashes, std::vector<SplineRunner*>{car});
}

// Both objects carry CrashCollide but neither has a runner, so the contact must end without a
// crash event and without a logged error.
TEST_F(RaceContacts, ObstaclesTouchingEachOtherDoNothing) {
    std::vector<SplineRunner*> crashes;
    section->onRunnerDidCrash += [&](SplineRunner* r) { crashes.push_back(r); };
    Obstacle("Wall", {5.f, 0.f, 0.f});
    GameObject* barrel = Obstacle("Barrel", {0.f, 0.f, 0.f});
    auto* rb = barrel->AddComponent<Rigidbody>();
    rb->useGravity = false;
    LogCapture log;
    for (int i = 0; i < 50; ++i) {
        rb->SetVelocity({10.f, 0.f, 0.f});
        Frames(1);
    }
    // Unhindered the barrel would reach x = 10; the boxes touch when its centre is at x = 3, and
    // 3.5 leaves slack for the solver. Without this check the test could pass with no contact at
    // all.
    EXPECT_LT(barrel->transform()->position().x, 3.5f) << "the barrel was stopped by the wall";
    EXPECT_TRUE(crashes.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(RaceContacts, TriggerRelayLoadedFromContentCallsItsListenersWithTheCollider) {
    seenCount = 0;
    const Json node = Json::parse(R"({
        "name": "Line",
        "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [1, 4, 10]},
            {"type": "TriggerEvents",
             "onTriggerEnter": {"calls": [{"target": {"ref": "", "component": "Listener"}, "method": "Seen"}]},
             "onTriggerExit": {"calls": [{"target": {"ref": "", "component": "Listener"}, "method": "Seen"}]}},
            {"type": "Listener"}
        ]})");
    ContentErrors errors;
    GameObject* tmpl = Prefabs::FromJson(node, "line.json", errors);
    ASSERT_TRUE(errors.ok()) << testing::PrintToString(errors.errors);
    GameObject* line = Instantiate(*tmpl);
    line->transform()->SetPosition({5.f, 0.f, 0.f});
    SplineRunner* car = Car("Car", {0.f, 0.f, 0.f});
    Rigidbody* rb = car->GetComponent<Rigidbody>();
    // At 0.2 units a frame the car covers 20 units. Its box enters the trigger, which spans x =
    // 4.5 to 5.5, after 3.5 units and has left it after 6.5, so both events fall inside the run.
    for (int i = 0; i < 100; ++i) {
        rb->SetVelocity({10.f, 0.f, 0.f});
        Frames(1);
    }
    EXPECT_EQ(seenCount, 2) << "one enter, one exit";
    // The relay hands over the collider that touched, the one on the wheel, not the car's root
    // object.
    EXPECT_EQ(seenArg, car->transform()->Find("Model/Wheel")->GetComponent<Collider>());
}

// ---------------------------------------------------------------- camera

class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        GameObject* rigObject = GameObject::Create("CameraRig", &scene);
        rig = rigObject->AddComponent<CamController>();
        GameObject* camObject = GameObject::Create("Camera", rigObject->transform());
        camObject->transform()->SetLocalPosition({0.f, 300.f, 0.f});
        rig->cam = camObject->AddComponent<Camera>();
        rig->cam->fieldOfView = 60.f;
        rig->cam->farClipPlane = 5000.f;
    }
    void TearDown() override { scene.Clear(); }
    void Frame() { engine.Frame(1.f / 60.f); }

    // A section with an oval centre path (400 x 700 units around (50, 0, 100)), its camera
    // animation with the game's controller, and a car racing on it.
    SplineRunner* SectionWithCar() {
        // Another call builds a second section and points section and poses at it; the earlier one
        // stays in the scene.
        section = GameObject::Create("Section", &scene)->AddComponent<Section>();
        for (int i = 0; i < 64; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 64.f;
            section->basePath.push_back({50.f + 200.f * std::cos(a), 0.f, 100.f + 350.f * std::sin(a)});
        }
        GameObject* anim = GameObject::Create("CameraAnim", section->transform());
        auto* animator = anim->AddComponent<Animator>();
        std::string error;
        animator->controller = std::dynamic_pointer_cast<AnimatorController>(
            AssetDatabase::Load(typeid(AnimatorController), "anim/SectionCamera.json", error));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this helper
        // returns a runner.
        EXPECT_TRUE(animator->controller) << error;
        poses = anim->AddComponent<CameraPoses>();
        section->cameraAnim = animator;
        GameObject* car = GameObject::Create("Car", &scene);
        car->transform()->SetPosition({250.f, 0.f, 100.f});
        auto* runner = car->AddComponent<SplineRunner>();
        runner->section = section;
        return runner;
    }
    glm::vec3 Viewport(const glm::vec3& world) const { return rig->cam->WorldToViewportPoint(world); }

    Scene scene{"camera"};
    Engine engine{scene};
    CamController* rig = nullptr;
    Section* section = nullptr;
    CameraPoses* poses = nullptr;
};

TEST_F(CameraRig, SetupSnapsToTheTargetThenTheRigFollowsSmoothlyWithoutTurning) {
    GameObject* target = GameObject::Create("Target", &scene);
    target->transform()->SetPosition({10.f, 0.f, 20.f});
    // A turn of 30 degrees gives the rig a rotation that would show if Setup or following
    // overwrote it.
    rig->transform()->SetRotation(QuaternionMath::Euler(0.f, 30.f, 0.f));
    const glm::quat turned = rig->transform()->rotation();
    rig->Setup(target->transform());
    EXPECT_EQ(rig->transform()->position(), glm::vec3(10.f, 0.f, 20.f));
    EXPECT_EQ(rig->cam->transform()->localPosition(), glm::vec3(0.f, 300.f, 0.f)) << "no framings: authored offset";
    target->transform()->SetPosition({110.f, 0.f, 20.f});
    Frame();
    // The target jumped 100 units, so 60 is the halfway mark a single frame must not reach; after
    // 120 more frames, 2 seconds, the rig must have arrived within half a unit.
    const float x1 = rig->transform()->position().x;
    EXPECT_GT(x1, 10.f);
    EXPECT_LT(x1, 60.f) << "smoothed, not snapped";
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(rig->transform()->position().x, 110.f, 0.5f);
    EXPECT_EQ(rig->transform()->rotation(), turned);
}

TEST_F(CameraRig, DrawingShowsTheWholeLoopFromAboveAndTheRaceChasesTheCar) {
    SplineRunner* car = SectionWithCar();
    rig->Setup(car->transform());
    // Setup received nothing but the car's transform, so the poses must be found through the car's
    // own section.
    ASSERT_EQ(rig->poses.get(), poses);
    Frame();
    // Overview: every point of the loop inside the portrait picture, with a margin; screen up is +z.
    for (const glm::vec3& p : section->basePath) {
        const glm::vec3 v = Viewport(p);
        EXPECT_GT(v.x, 0.05f);
        EXPECT_LT(v.x, 0.95f);
        EXPECT_GT(v.y, 0.05f);
        EXPECT_LT(v.y, 0.95f);
    }
    EXPECT_GT(Viewport({50.f, 0.f, 400.f}).y, Viewport({50.f, 0.f, 0.f}).y);
    EXPECT_GT(Viewport({200.f, 0.f, 100.f}).x, Viewport({0.f, 0.f, 100.f}).x);
    const glm::vec3 overviewPosition = rig->cam->transform()->position();

    section->cameraAnim->SetBool("IsRaceOnGoing", true);
    for (int i = 0; i < 20; ++i) Frame();  // a third of the way through the cross-fade
    const glm::vec3 blending = rig->cam->transform()->position();
    EXPECT_LT(blending.y, overviewPosition.y);
    EXPECT_GT(blending.y, rig->transform()->position().y + poses->chaseOffset.y);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(poses->chaseWeight, 1.f, 1e-4f);
    const glm::vec3 expected = rig->transform()->position() + poses->chaseOffset;
    EXPECT_LT(glm::distance(rig->cam->transform()->position(), expected), 1e-2f);
    const glm::vec3 onCar = Viewport(car->transform()->position());
    EXPECT_NEAR(onCar.x, 0.5f, 1e-3f);
    EXPECT_NEAR(onCar.y, 0.5f, 1e-3f) << "looking at the car";
    EXPECT_LT(rig->cam->transform()->position().z, car->transform()->position().z) << "from behind (-z)";
}

// The path keeps its size while its points change, so a check on the count alone would miss it.
// Moving point 0 from x = 250 to 350 widens the loop from 400 to 500 units and shifts its centre
// from 50 to 100, which is the 50 expected below.
TEST_F(CameraRig, TheOverviewFollowsTheBasePathWhenItChangesInPlace) {
    SplineRunner* car = SectionWithCar();
    rig->Setup(car->transform());
    Frame();
    const glm::vec3 before = rig->cam->transform()->position();
    // The same number of points, moved 300 units along +z and the one furthest in +x 100 further.
    for (glm::vec3& p : section->basePath) p.z += 300.f;
    section->basePath[0].x += 100.f;
    Frame();
    const glm::vec3 after = rig->cam->transform()->position();
    EXPECT_NEAR(after.x, before.x + 50.f, 1e-3f);
    EXPECT_NEAR(after.z, before.z + 300.f, 1e-3f);
    EXPECT_GT(after.y, before.y) << "higher, for the wider loop";
    for (const glm::vec3& p : section->basePath) {
        const glm::vec3 v = Viewport(p);
        EXPECT_GT(v.x, 0.f);
        EXPECT_LT(v.x, 1.f);
    }
}

TEST_F(CameraRig, WinAndCrashHaveTheirOwnFramings) {
    SplineRunner* car = SectionWithCar();
    rig->Setup(car->transform());
    section->cameraAnim->SetBool("IsRaceOnGoing", true);
    for (int i = 0; i < 60; ++i) Frame();
    section->cameraAnim->SetBool("IsWin", true);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(poses->winWeight, 1.f, 1e-4f);
    const float winDistance = glm::distance(rig->cam->transform()->position(), car->transform()->position());
    EXPECT_NEAR(winDistance, glm::length(poses->winOffset), 0.5f) << "close on the car";

    // A crash instead: the loop again, tilted, still entirely in the picture for a new drawing.
    rig->Setup(nullptr);
    // This is still the first section's animator, now that the rig has been detached from its car;
    // the next call replaces section and poses.
    section->cameraAnim->SetBool("IsWin", false);
    SplineRunner* other = SectionWithCar();
    rig->Setup(other->transform());
    section->cameraAnim->SetBool("IsRaceOnGoing", true);
    for (int i = 0; i < 60; ++i) Frame();
    section->cameraAnim->SetBool("IsGameOver", true);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(poses->crashWeight, 1.f, 1e-4f);
    const glm::vec3 forward = rig->cam->transform()->forward();
    // The forward vector's downward part is the sine of the pitch, so asin gives radians and
    // 57.29578 turns them into degrees: a forward.y of -0.5 is a pitch of 30.
    EXPECT_NEAR(std::asin(-forward.y) * 57.29578f, poses->crashPitch, 0.1f);
    for (const glm::vec3& p : section->basePath) {
        const glm::vec3 v = Viewport(p);
        EXPECT_GT(v.x, 0.f);
        EXPECT_LT(v.x, 1.f);
        EXPECT_GT(v.y, 0.f);
        EXPECT_LT(v.y, 1.f);
    }
}

// The smallest difference of distance a 24-bit depth buffer tells apart at `world`, and the
// distance along the view of `world` (the near plane must stay nearer than anything in view).
struct DepthAt {
    float z = 0.f, step = 0.f;
};
DepthAt DepthOf(const Camera& cam, const glm::vec3& world) {
    const float z = glm::dot(world - cam.transform()->position(), cam.transform()->forward());
    const float n = cam.nearClipPlane, f = cam.farClipPlane;
    // Inverse slope of the perspective depth curve, times one step of a buffer with 2^24 values.
    // With f = 5000 and z = 1000, n = 1 gives about 0.06, while n = 50 gives about 0.0012. This is
    // why a near plane that moves out with the camera matters for far framings.
    return {z, (f - n) * z * z / (f * n * 16777216.f)};
}

TEST_F(CameraRig, EveryFramingResolvesTheGrassUnderTheRoadAndClipsNothingOnTheGround) {
    // The grass lies 0.08 under the road; the tallest things on a section (the checkpoint's post,
    // obstacles) stand under 20 units.
    constexpr float kGrassGap = 0.08f, kTallest = 20.f;
    rig->cam->nearClipPlane = 1.f;
    SplineRunner* car = SectionWithCar();
    rig->Setup(car->transform());
    // Reads the section member at the time of the call, so after the second SectionWithCar it
    // checks the new path.
    auto check = [&](const char* framing) {
        auto inView = [&](const glm::vec3& p) {
            const glm::vec3 v = Viewport(p);
            // A point behind the camera can also land between 0 and 1 in x and y, so depth must be
            // positive too.
            return v.z > 0.f && v.x >= 0.f && v.x <= 1.f && v.y >= 0.f && v.y <= 1.f;
        };
        int seen = 0;
        for (const glm::vec3& p : section->basePath) {
            if (inView(p)) {
                ++seen;
                const DepthAt ground = DepthOf(*rig->cam, p);
                // An eighth of the gap is 0.01 units, so road and grass end up more than eight
                // depth steps apart.
                EXPECT_LT(ground.step, kGrassGap / 8.f) << framing << " at distance " << ground.z;
            }
            // Tested apart from the ground point: a tall object's top can be in the picture when
            // its foot is not, and with the camera above and looking down it is closer to the near
            // plane.
            const glm::vec3 top = p + glm::vec3(0.f, kTallest, 0.f);
            if (inView(top)) {
                EXPECT_GT(DepthOf(*rig->cam, top).z, rig->cam->nearClipPlane) << framing;
            }
        }
        // Without a visible point the checks above would all be skipped and the framing would pass
        // unnoticed.
        EXPECT_GT(seen, 0) << framing;
        EXPECT_GE(rig->cam->nearClipPlane, 1.f) << "never nearer than the lens's own near plane";
    };
    Frame();
    check("overview");
    const float overviewNear = rig->cam->nearClipPlane;
    EXPECT_GT(overviewNear, 50.f) << "the near plane moves out with the camera";
    section->cameraAnim->SetBool("IsRaceOnGoing", true);
    for (int i = 0; i < 80; ++i) Frame();
    check("chase");
    section->cameraAnim->SetBool("IsGameOver", true);
    for (int i = 0; i < 120; ++i) Frame();
    ASSERT_NEAR(poses->crashWeight, 1.f, 1e-4f);
    check("crash");

    rig->Setup(nullptr);
    SplineRunner* winner = SectionWithCar();
    rig->Setup(winner->transform());
    section->cameraAnim->SetBool("IsRaceOnGoing", true);
    for (int i = 0; i < 80; ++i) Frame();
    section->cameraAnim->SetBool("IsWin", true);
    for (int i = 0; i < 120; ++i) Frame();
    ASSERT_NEAR(poses->winWeight, 1.f, 1e-4f);
    check("win");
}

// Weights are relative and need not add up to 1: 3 and 1 count as 0.75 and 0.25. Height becomes
// 0.75 * 100 + 0.25 * 20 = 80, z becomes -80 in the same way, and x = 10 comes from the rig
// position passed in.
TEST(CameraPoses, WeightsBlendPositionsAndRotations) {
    Scene scene;
    GameObject* camObject = GameObject::Create("Camera", &scene);
    auto* cam = camObject->AddComponent<Camera>();
    auto* poses = GameObject::Create("Poses", &scene)->AddComponent<CameraPoses>();
    poses->overviewWeight = 0.f;
    CameraPoses::Pose out;
    EXPECT_FALSE(poses->Evaluate(*cam, glm::vec3(0.f), out)) << "no weight, no pose";
    poses->chaseOffset = {0.f, 100.f, -100.f};
    poses->winOffset = {0.f, 20.f, -20.f};
    poses->chaseWeight = 3.f;
    poses->winWeight = 1.f;
    ASSERT_TRUE(poses->Evaluate(*cam, glm::vec3(10.f, 0.f, 0.f), out));
    EXPECT_NEAR(out.position.y, 80.f, 1e-3f);
    EXPECT_NEAR(out.position.z, -80.f, 1e-3f);
    EXPECT_NEAR(out.position.x, 10.f, 1e-3f);
    // Both poses look down at 45 degrees at the rig: so does the blend.
    EXPECT_NEAR(QuaternionMath::Angle(out.rotation, QuaternionMath::Euler(45.f, 0.f, 0.f)), 0.f, 0.05f);
}

// ---------------------------------------------------------------- followers

TEST(Followers, ClosestPointFollowerLooksThreePointsAheadAcrossTheEnd) {
    Time::Reset();
    Scene scene;
    Engine engine{scene};
    auto* section = GameObject::Create("Section", &scene)->AddComponent<Section>();
    for (int i = 0; i < 10; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 10.f;
        section->basePath.push_back({100.f * std::cos(a), 0.f, 100.f * std::sin(a)});
    }
    GameObject* carObject = GameObject::Create("Car", &scene);
    section->player = carObject->AddComponent<SplineRunner>();
    // The ten points lie 36 degrees apart and the car is just outside point 8, so the follower
    // sits on point 8 and looks at index (8 + 3) mod 10 = 1, past the end of the list. The test
    // assigns it neither runner nor section; both have to be found from the section it is parented
    // to.
    carObject->transform()->SetPosition(section->basePath[8] * 1.1f);
    GameObject* deco = GameObject::Create("Deco", section->transform());
    auto* follower = deco->AddComponent<FollowClosestPointInPath>();
    // About 1667 degrees per frame at 1/60 second, enough to finish the turn at once, so the
    // direction can be compared directly.
    follower->rotationSpeed = 100000.f;
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(follower->runner.get(), section->player.get()) << "the section's player, found before the first frame";
    EXPECT_EQ(follower->section.get(), section);
    EXPECT_EQ(deco->transform()->position(), section->basePath[8]);
    const glm::vec3 towards = glm::normalize(section->basePath[1] - section->basePath[8]);
    EXPECT_NEAR(glm::dot(deco->transform()->forward(), towards), 1.f, 1e-4f);

    // A slow turn is limited to rotationSpeed degrees per second.
    follower->rotationSpeed = 60.f;
    // Point 3 lies opposite point 8, so the wanted direction turns by 180 degrees; a quarter of a
    // second at 60 degrees per second allows 15 of them.
    carObject->transform()->SetPosition(section->basePath[3]);
    const glm::vec3 before = deco->transform()->forward();
    engine.Frame(0.25f);
    EXPECT_NEAR(Vector3Math::Angle(before, deco->transform()->forward()), 15.f, 0.5f);
}

// Both followers start at the origin and move 60 * 0.25 = 15 units. One is checked against the
// runner's waypoint list, the other against its currentTargetPos(), which here give the same
// point.
TEST(Followers, TargetFollowersMoveAtTheirSpeedTowardsTheRunnersTargets) {
    Time::Reset();
    Scene scene;
    Engine engine{scene};
    auto* section = GameObject::Create("Section", &scene)->AddComponent<Section>();
    GameObject* carObject = GameObject::Create("Car", &scene);
    auto* runner = carObject->AddComponent<SplineRunner>();
    runner->waypoints = {{100.f, 0.f, 0.f}, {0.f, 0.f, 100.f}};
    section->player = runner;
    auto* toWaypoint = GameObject::Create("A", section->transform())->AddComponent<FollowSplinePointTarget>();
    auto* toTarget = GameObject::Create("B", section->transform())->AddComponent<FollowDriverTargetPoint>();
    toWaypoint->moveSpeed = 60.f;
    toTarget->moveSpeed = 60.f;
    engine.Frame(0.25f);  // Start runs, then a quarter of a second at 60 units/s
    EXPECT_NEAR(toWaypoint->transform()->position().x, 15.f, 1e-3f) << "towards waypoints[currentTargetIdx = 0]";
    EXPECT_EQ(runner->currentTargetPos(), glm::vec3(100.f, 0.f, 0.f));
    EXPECT_NEAR(toTarget->transform()->position().x, 15.f, 1e-3f);
    // With the list empty, index 0 no longer names a waypoint, so the follower must stay at 15.
    runner->waypoints.clear();
    engine.Frame(0.25f);
    EXPECT_NEAR(toWaypoint->transform()->position().x, 15.f, 1e-3f) << "an index outside the path: no move";
}

TEST(Followers, CarBehaviourCopiesTheTargetsRotation) {
    Time::Reset();
    Scene scene;
    Engine engine{scene};
    PhysicsSystem physics{engine};
    auto* a = GameObject::Create("Body", &scene)->AddComponent<Rigidbody>();
    auto* b = GameObject::Create("Target", &scene)->AddComponent<Rigidbody>();
    a->useGravity = b->useGravity = false;
    b->SetRotation(QuaternionMath::Euler(0.f, 75.f, 0.f));
    auto* copier = GameObject::Create("Copier", &scene)->AddComponent<CarBehaviour>();
    copier->body = a;
    copier->target = b;
    engine.Frame(1.f / 60.f);
    EXPECT_NEAR(QuaternionMath::Angle(a->rotation(), b->rotation()), 0.f, 1e-3f);
    // The bodies have to go before the physics system, which as a later local is destroyed ahead
    // of the scene.
    scene.Clear();
}

}  // namespace
}  // namespace lapline
