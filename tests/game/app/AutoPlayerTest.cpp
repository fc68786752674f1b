#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/UISystem.h"
#include "game/app/AppController.h"
#include "game/app/AutoPlayer.h"
#include "game/app/AutoPlayerRoute.h"
#include "game/app/AutoPlayerThrottle.h"
#include "game/app/GameDeviceServices.h"
#include "toolkit/ui/TextWrapper.h"
#include "game/core/CoreController.h"
#include "game/core/RacerDef.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "services/ads/UIFakeVideoAd.h"
#include "game/race/CrashCollide.h"
#include "game/race/Player.h"
#include "game/race/RaceDrawer.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"

using namespace lapline;

namespace {

constexpr float kPi = 3.14159265f;

// A stadium loop: two straights of `straight` along z joined by half circles of `radius`, driven
// anticlockwise seen from above, starting in the middle of the right straight (x = +radius).
std::vector<glm::vec3> Stadium(float radius, float straight, float step = 4.f) {
    std::vector<glm::vec3> out;
    const float half = straight * 0.5f;
    for (float z = 0.f; z < half; z += step) out.emplace_back(radius, 0.f, z);
    for (float a = 0.f; a < kPi; a += step / radius) out.emplace_back(radius * std::cos(a), 0.f, half + radius * std::sin(a));
    for (float z = half; z > -half; z -= step) out.emplace_back(-radius, 0.f, z);
    for (float a = kPi; a < 2.f * kPi; a += step / radius)
        out.emplace_back(radius * std::cos(a), 0.f, -half + radius * std::sin(a));
    for (float z = -half; z < 0.f; z += step) out.emplace_back(radius, 0.f, z);
    return out;
}

glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.z}; }

// Distance from a point to the polyline `loop` (closed).
float DistanceToLoop(const std::vector<glm::vec3>& loop, const glm::vec3& p) {
    float best = 1e30f;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const glm::vec2 a = Flat(loop[i]), b = Flat(loop[(i + 1) % loop.size()]), q = Flat(p);
        const glm::vec2 ab = b - a;
        const float t = glm::dot(ab, ab) > 0.f ? std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.f, 1.f) : 0.f;
        best = std::min(best, glm::distance(a + ab * t, q));
    }
    return best;
}

float Length(const std::vector<glm::vec3>& line) {
    float sum = 0.f;
    for (std::size_t i = 1; i < line.size(); ++i) sum += glm::distance(line[i - 1], line[i]);
    return sum;
}

AutoPlayerRoute::Footprint Square(glm::vec2 center, float half, float angle = 0.f) {
    AutoPlayerRoute::Footprint f;
    f.center = center;
    f.axis = {std::cos(angle), std::sin(angle)};
    f.halfSize = {half, half};
    return f;
}

class AutoPlayerRouteTest : public ::testing::Test {
protected:
    // A 400 × 700 oval, a piste 90 wide: start on the right straight, checkpoint on the left one.
    std::vector<glm::vec3> centre = Stadium(200.f, 300.f);
    glm::vec3 start{200.f, 0.f, 0.f};
    glm::vec3 checkpoint{-200.f, 0.f, 0.f};
    AutoPlayerRoute::Settings settings;
};

TEST_F(AutoPlayerRouteTest, LoopFromTheStartThroughTheCheckpointInsideThePiste) {
    const auto r = AutoPlayerRoute::Plan(centre, start, checkpoint, {}, settings);
    ASSERT_TRUE(r.valid);
    EXPECT_TRUE(r.clear);
    ASSERT_GT(r.points.size(), 100u);
    EXPECT_LT(glm::distance(r.points.front(), start), 1e-3f);
    EXPECT_EQ(r.points.front(), r.points.back());
    EXPECT_LE(glm::distance(r.points[static_cast<std::size_t>(r.checkpointIndex)], checkpoint), settings.checkpointRadius);
    const float corridor = settings.pisteWidth * 0.5f - settings.edgeMargin;
    for (std::size_t i = 1; i < r.points.size(); ++i) {
        EXPECT_LE(DistanceToLoop(centre, r.points[i]), corridor + 0.5f) << "point " << i;
        // Points a drawer keeps: each one drawing step from the last, never under its 5 units.
        EXPECT_NEAR(glm::distance(r.points[i - 1], r.points[i]), settings.spacing, settings.spacing * 0.5f) << i;
    }
    // A racing line: it cuts the bends, so it is shorter than the centre.
    EXPECT_LT(Length(r.points), Length(centre) - 50.f);
    // It goes the way the centre path goes (up the right straight first).
    EXPECT_GT(r.points[5].z, r.points[0].z);
}

// An obstacle is passed on the side with more room, keeping the clearance.
// The careless style's route: a few straight strokes from the start through the checkpoint and
// back, across the infield and over the bends.
TEST_F(AutoPlayerRouteTest, AHurriedRouteIsAFewStrokesAcrossTheInfield) {
    for (const int strokes : {3, 4}) {
        SCOPED_TRACE(strokes);
        const auto r = AutoPlayerRoute::PlanRough(centre, start, checkpoint, strokes, settings);
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.points.front(), start);
        EXPECT_EQ(r.points.back(), start);
        ASSERT_GE(r.checkpointIndex, 0);
        EXPECT_EQ(r.points[static_cast<std::size_t>(r.checkpointIndex)], checkpoint);
        // Straight strokes: the direction changes at exactly strokes - 1 corners between the ends.
        int corners = 0;
        for (std::size_t i = 1; i + 1 < r.points.size(); ++i) {
            const glm::vec3 a = glm::normalize(r.points[i] - r.points[i - 1]);
            const glm::vec3 b = glm::normalize(r.points[i + 1] - r.points[i]);
            corners += glm::dot(a, b) < 0.999f ? 1 : 0;
            EXPECT_LE(glm::distance(r.points[i - 1], r.points[i]), settings.spacing + 1e-3f);
        }
        EXPECT_EQ(corners, strokes - 1);
        // Off the piste across the infield, and far shorter than the loop.
        float farthest = 0.f;
        for (const auto& p : r.points) farthest = std::max(farthest, DistanceToLoop(centre, p));
        EXPECT_GT(farthest, settings.pisteWidth * 0.5f + 20.f);
        EXPECT_LT(Length(r.points), Length(centre) * 0.92f);
        // The way the centre runs: up the right straight first.
        EXPECT_GT(r.points[3].z, r.points[0].z);
    }
}

TEST(AutoPlayerStyleTest, NamesOfTheStyles) {
    for (const auto style : {AutoPlayer::Style::Careful, AutoPlayer::Style::Greedy, AutoPlayer::Style::Careless}) {
        AutoPlayer::Style parsed = AutoPlayer::Style::Careful;
        EXPECT_TRUE(AutoPlayer::ParseStyle(AutoPlayer::StyleName(style), parsed));
        EXPECT_EQ(parsed, style);
    }
    AutoPlayer::Style parsed = AutoPlayer::Style::Greedy;
    EXPECT_FALSE(AutoPlayer::ParseStyle("reckless", parsed));
    EXPECT_FALSE(AutoPlayer::ParseStyle("", parsed));
    EXPECT_EQ(parsed, AutoPlayer::Style::Greedy);
    EXPECT_STREQ(AutoPlayer::StyleName(AutoPlayer().style), "careful") << "the default";
}

TEST_F(AutoPlayerRouteTest, ObstaclesArePassedOnTheRoomierSide) {
    struct Case {
        float x;             // across the left straight (centre at x = -200; +x is inside the loop)
        bool passesOutside;  // the line runs at x below the obstacle
    };
    for (const Case c : {Case{-185.f, true}, Case{-215.f, false}}) {
        const auto obstacle = Square({c.x, 100.f}, 6.f);
        const auto r = AutoPlayerRoute::Plan(centre, start, checkpoint, {obstacle}, settings);
        ASSERT_TRUE(r.valid);
        EXPECT_TRUE(r.clear) << c.x;
        EXPECT_GE(r.minClearance, settings.clearance - settings.spacing) << c.x;
        for (const auto& p : r.points) {
            if (std::abs(p.z - 100.f) > 3.f || p.x > 0.f) continue;
            if (c.passesOutside) {
                EXPECT_LT(p.x, c.x - 6.f) << c.x;
            } else {
                EXPECT_GT(p.x, c.x + 6.f) << c.x;
            }
        }
    }
}

TEST_F(AutoPlayerRouteTest, ARotatedObstacleAcrossTheLineIsKeptClearOf) {
    // A long bar across the right straight's inner half, turned 30 degrees.
    const auto bar = AutoPlayerRoute::Footprint{{185.f, 150.f}, {std::cos(0.5f), std::sin(0.5f)}, {20.f, 3.f}};
    const auto r = AutoPlayerRoute::Plan(centre, start, checkpoint, {bar}, settings);
    EXPECT_TRUE(r.clear);
    for (std::size_t i = 1; i < r.points.size(); ++i)
        EXPECT_GE(AutoPlayerRoute::SegmentDistance(bar, Flat(r.points[i - 1]), Flat(r.points[i])), settings.clearance - settings.spacing);
}

// Two obstacles that leave too narrow a gap: the line runs through its middle, is reported not
// clear, and still passes the checkpoint and closes at the start.
TEST_F(AutoPlayerRouteTest, ANarrowGapIsCrossedInItsMiddleAndReported) {
    const std::vector<AutoPlayerRoute::Footprint> pair{Square({-217.f, 120.f}, 10.f), Square({-183.f, 120.f}, 10.f)};
    const auto r = AutoPlayerRoute::Plan(centre, start, checkpoint, pair, settings);
    ASSERT_TRUE(r.valid);
    EXPECT_FALSE(r.clear);
    EXPECT_GT(r.minClearance, 5.f);
    EXPECT_LE(r.checkpointDistance, settings.checkpointRadius);
    EXPECT_EQ(r.points.front(), r.points.back());
}

TEST_F(AutoPlayerRouteTest, TheCheckpointWinsOverTheLineItsObstacleWouldGive) {
    // The checkpoint near the left straight's outer edge, an obstacle just inside it: the line
    // would pass inside the obstacle, but must come within the radius of the checkpoint.
    checkpoint = {-235.f, 0.f, 0.f};
    const auto r = AutoPlayerRoute::Plan(centre, start, checkpoint, {Square({-215.f, 0.f}, 4.f)}, settings);
    EXPECT_LE(r.checkpointDistance, settings.checkpointRadius + 1e-3f);
}

TEST_F(AutoPlayerRouteTest, ACentrePathThatIsNoLoopGivesNoRoute) {
    for (const auto& path : {std::vector<glm::vec3>{}, std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}}) {
        const auto r = AutoPlayerRoute::Plan(path, start, checkpoint, {}, settings);
        EXPECT_FALSE(r.valid);
        EXPECT_TRUE(r.points.empty());
    }
}

// A centre path whose geometry is absurd (a point 3·10¹² away, a piste wider than a float can
// step across) gives a line of bounded size in bounded time; non-finite geometry gives none.
TEST_F(AutoPlayerRouteTest, AbsurdGeometryIsPlannedWithinBoundsOrRefused) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<glm::vec3> far = centre;
    far[far.size() / 4].x = 3e12f;
    std::vector<glm::vec3> huge;
    for (const auto& p : centre) huge.push_back(p * 1e9f);
    struct Case {
        const char* what;
        std::vector<glm::vec3> path;
        float pisteWidth;
        bool valid;
    };
    const Case cases[] = {
        {"a point 3e12 away", far, 90.f, true},
        {"a loop scaled by 1e9", huge, 90.f, true},
        {"a piste 1e30 wide", centre, 1e30f, true},
        {"an infinite piste", centre, inf, true},
        {"an infinite point", [&] { auto p = centre; p[3].z = inf; return p; }(), 90.f, false},
        {"a NaN point (dropped, as a repeated point is)", [&] { auto p = centre; p[5].x = nan; return p; }(), 90.f,
         true},
        {"a NaN start", [&] { auto p = centre; p[0].x = nan; return p; }(), 90.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlayerRoute::Settings s = settings;
        s.pisteWidth = c.pisteWidth;
        s.iterations = 20;
        const auto r = AutoPlayerRoute::Plan(c.path, start, checkpoint, {Square({200.f, 100.f}, 5.f)}, s);
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_LE(r.points.size(), AutoPlayerRoute::kMaxPoints + 1);
        if (!c.valid) {
            EXPECT_TRUE(r.points.empty());
        }
        for (const auto& p : r.points) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
    // The path's own size bounds the line too: a triangle 3e12 across gets at most 64 points a corner.
    const auto r = AutoPlayerRoute::Plan({{0, 0, 0}, {3e12f, 0, 0}, {0, 0, 3e12f}, {0, 0, 0}}, {0, 0, 0}, {1e12f, 0, 1e12f},
                                         {}, settings);
    EXPECT_TRUE(r.valid);
    EXPECT_LE(r.points.size(), 3u * 64u + 1u);
}

TEST(AutoPlayerFootprintTest, SegmentDistances) {
    const auto box = Square({0.f, 0.f}, 5.f);
    const auto turned = Square({0.f, 0.f}, 5.f, kPi / 4.f);
    struct Case {
        const AutoPlayerRoute::Footprint& f;
        glm::vec2 a, b;
        float expected;
    };
    const Case cases[] = {
        {box, {-20, 0}, {20, 0}, 0.f},           // straight through
        {box, {-20, 8}, {20, 8}, 3.f},           // alongside a face
        {box, {8, 9}, {20, 30}, 5.f},            // off a corner: from (5, 5) to (8, 9)
        {box, {2, 2}, {3, 3}, 0.f},              // inside
        {turned, {-20, 7.5f}, {20, 7.5f}, 7.5f - 5.f * std::sqrt(2.f)},  // above the turned square's top corner
        {turned, {6, -1}, {6, 1}, 6.f - 5.f * std::sqrt(2.f)},           // beside its right corner (inside it: 0)
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AutoPlayerRoute::SegmentDistance(c.f, c.a, c.b), std::max(0.f, c.expected), 1e-3f)
            << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
}

RacerDef DefaultRacer() {
    RacerDef def;
    def.rotationSpeedAfterBoost = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    return def;
}

// A loop with long straights and tight hairpins (radius 12: a boosted car turns no tighter than
// about 15).
class AutoPlayerThrottleTest : public ::testing::Test {
protected:
    AutoPlayerThrottleTest() { throttle.SetRoute(Stadium(12.f, 400.f, 2.f)); }
    // Distance before the top hairpin (z = 200 on the right straight) at which the car lifts.
    float LiftDistance(const RacerDef& def) {
        for (float z = -150.f; z <= 200.f; z += 1.f)
            if (!throttle.ShouldBoost({12.f, 0.f, z}, def)) return 200.f - z;
        return 0.f;
    }
    AutoPlayerThrottle throttle;
};

TEST_F(AutoPlayerThrottleTest, BoostsOnTheStraightAndLiftsBeforeTheHairpin) {
    const RacerDef def = DefaultRacer();
    EXPECT_TRUE(throttle.ShouldBoost({12.f, 0.f, -100.f}, def));
    EXPECT_FALSE(throttle.ShouldBoost({12.f, 0.f, 195.f}, def));
    EXPECT_FALSE(throttle.ShouldBoost({0.f, 0.f, 212.f}, def));  // in the hairpin
    // Without boost the car turns at 360°/s: a radius of 12 needs 35 / 12 rad/s = 167°/s, which
    // it has; at full boost 47 / 12 rad/s = 224°/s, more than its 180. It must lift while the
    // boost can still fall far enough: 1.5 s of decay cover about 60 units.
    const float lift = LiftDistance(def);
    EXPECT_GT(lift, 20.f);
    EXPECT_LT(lift, 90.f);
}

// The steering's grip: a car whose boosted steering mass is heavy must lift earlier than one that
// steers as well boosted as not, which the turn rate alone would not tell.
TEST_F(AutoPlayerThrottleTest, AHeavierBoostedCarLiftsEarlier) {
    RacerDef agile = DefaultRacer();
    agile.maxRotationSpeedMaxBoost = 360.f;  // the turn rate asks for no lift at all
    AutoPlayerThrottle::Grip light{50.f, 12.f, 12.f, 50.f}, heavy{50.f, 12.f, 40.f, 50.f};
    auto lift = [&](const AutoPlayerThrottle::Grip& grip) {
        for (float z = -150.f; z <= 200.f; z += 1.f)
            if (!throttle.ShouldBoost({12.f, 0.f, z}, agile, grip)) return 200.f - z;
        return 0.f;
    };
    EXPECT_EQ(LiftDistance(agile), 0.f);
    EXPECT_GT(lift(heavy), lift(light) + 10.f);
    EXPECT_GT(lift(light), 0.f) << "a hairpin of radius 12 asks more of any grip than it has at 47";
}

TEST_F(AutoPlayerThrottleTest, TheLiftPointFollowsTheCarsTuning) {
    RacerDef slowDecay = DefaultRacer();
    RacerDef fastDecay = DefaultRacer();
    fastDecay.boostLosePerSecond = 40.f;  // the boost is gone in 0.3 s
    RacerDef agile = DefaultRacer();
    agile.maxRotationSpeedMaxBoost = 360.f;  // turns as tight boosted as not
    EXPECT_GT(LiftDistance(slowDecay), LiftDistance(fastDecay) + 20.f);
    EXPECT_EQ(LiftDistance(agile), 0.f);
}

// Decisions are kept per route point: a car driving two laps while its tuning changes under it
// (the safety after a crash, another definition, the grip) gets from the throttle that keeps them
// what a throttle working each one out afresh answers.
TEST_F(AutoPlayerThrottleTest, KeptDecisionsAreThoseWorkedOutAfresh) {
    const std::vector<glm::vec3> loop = Stadium(12.f, 400.f, 2.f);
    RacerDef fastDecay = DefaultRacer();
    fastDecay.boostLosePerSecond = 40.f;
    RacerDef steppedCurve = DefaultRacer();
    steppedCurve.rotationSpeedAfterBoost = AnimationCurve::Constant(0.f, 1.f, 1.f);
    const RacerDef defs[] = {DefaultRacer(), fastDecay, steppedCurve};
    const AutoPlayerThrottle::Grip grips[] = {{}, {50.f, 12.f, 40.f, 50.f}};
    int lifts = 0, boosts = 0;
    for (std::size_t k = 0; k < 2 * loop.size(); ++k) {
        const std::size_t phase = k / 97;
        const RacerDef& def = defs[phase % 3];
        const AutoPlayerThrottle::Grip& grip = grips[(phase / 2) % 2];
        const float safety = phase % 4 == 3 ? 0.5f : 0.7f;
        const glm::vec3 car = loop[k % loop.size()] + glm::vec3(0.5f, 0.f, 0.f);
        throttle.safety = safety;
        AutoPlayerThrottle fresh;
        fresh.SetRoute(loop);
        fresh.safety = safety;
        const bool kept = throttle.ShouldBoost(car, def, grip);
        ASSERT_EQ(kept, fresh.ShouldBoost(car, def, grip)) << "at point " << k;
        ASSERT_EQ(throttle.NearestIndex(), fresh.NearestIndex());
        (kept ? boosts : lifts) += 1;
    }
    EXPECT_GT(lifts, 20);
    EXPECT_GT(boosts, 20);
}

TEST(AutoPlayerThrottleRouteTest, BendingOfACircleIsOneOverItsRadius) {
    AutoPlayerThrottle throttle;
    std::vector<glm::vec3> circle;
    for (int i = 0; i < 90; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / 90.f;
        circle.emplace_back(50.f * std::cos(a), 0.f, 50.f * std::sin(a));
    }
    circle.push_back(circle.front());  // a closing copy is ignored
    throttle.SetRoute(circle);
    ASSERT_EQ(throttle.PointCount(), 90);
    for (int i = 0; i < 90; i += 15) EXPECT_NEAR(throttle.Curvature(i), 1.f / 50.f, 0.001f) << i;
    // A gentle circle never asks for a lift; nothing is decided without a route.
    EXPECT_TRUE(throttle.ShouldBoost({50.f, 0.f, 0.f}, DefaultRacer()));
    AutoPlayerThrottle none;
    EXPECT_FALSE(none.ShouldBoost({0.f, 0.f, 0.f}, DefaultRacer()));
}

// Obstacles are the solid colliders of objects that crash cars, seen from above.
TEST(AutoPlayerObstaclesTest, FootprintsOfCrashCollidersOnly) {
    Scene scene;
    GameObject* root = GameObject::Create("Section", &scene);
    GameObject* rock = GameObject::Create("Rock", root->transform());
    rock->AddComponent<CrashCollide>();
    auto* box = rock->AddComponent<BoxCollider>();
    box->center = {2.f, 0.f, 0.f};
    box->size = {10.f, 4.f, 6.f};
    rock->transform()->SetLocalPosition({100.f, 0.f, 50.f});
    rock->transform()->SetLocalRotation(glm::angleAxis(kPi / 2.f, glm::vec3(0.f, 1.f, 0.f)));
    rock->transform()->SetLocalScale({2.f, 1.f, 1.f});
    rock->AddComponent<BoxCollider>()->isTrigger = true;  // a volume, not a wall
    GameObject* post = GameObject::Create("Post", root->transform());
    post->AddComponent<BoxCollider>();  // solid, but nothing crashes on it

    const auto found = AutoPlayer::FindObstacles(*root);
    ASSERT_EQ(found.size(), 1u);
    const auto& f = found[0];
    // Turned a quarter about y, the object's x runs along -z: the box is 20 long (10 × scale 2)
    // along z, 6 wide along x, its centre 4 (2 × 2) down z from the object.
    EXPECT_NEAR(f.center.x, 100.f, 1e-3f);
    EXPECT_NEAR(f.center.y, 46.f, 1e-3f);
    EXPECT_NEAR(std::abs(f.axis.y), 1.f, 1e-4f);
    EXPECT_NEAR(f.halfSize.x, 10.f, 1e-3f);
    EXPECT_NEAR(f.halfSize.y, 3.f, 1e-3f);
}

// The game's main scene played headless by the built-in player, as `lapline --headless
// --autoplay` runs it: input system, physics, the saved record in a fresh folder.
class AutoPlayerGameTest : public ::testing::Test {
protected:
    AutoPlayerGameTest() {
        Time::Reset();
        previousOptions = LaunchOptions::Current();
        LaunchOptions options = previousOptions;
        options.seed = 7;  // the core controller's first seed: the same level every run
        LaunchOptions::SetCurrent(options);
        DataDir::SetOverride(data.Path());
        Scene::SetCurrent(&scene);
        ContentErrors errors;
        loaded = Prefabs::LoadScene("scenes/main.json", scene, errors);
        errors.Report();
        app = scene.FindObjectOfType<AppController>();
        core = scene.FindObjectOfType<CoreController>();
        bot = GameObject::Create("AutoPlayer", &scene)->AddComponent<AutoPlayer>();
        bot->SetInput(&input);
    }
    ~AutoPlayerGameTest() override {
        scene.Clear();
        Scene::SetCurrent(nullptr);
        DataDir::SetOverride("");
        LaunchOptions::SetCurrent(previousOptions);
    }
    bool In(const GameStateType& state) const { return core->GameStateMachine.CurrentState() == &state; }
    // Runs frames until `done` holds; false when `limit` frames pass first.
    template <class F> bool RunUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.Frame(1.f / 60.f);
        }
        return done();
    }

    LaunchOptions previousOptions;
    LogCapture log;
    TempFolder data;
    Scene scene{"main"};
    Engine engine{scene};
    InputSystem input{engine};
    PhysicsSystem physics{engine};
    ui::UISystem uiSystem{engine, nullptr};  // the screens the bot taps
    bool loaded = false;
    AppController* app = nullptr;
    CoreController* core = nullptr;
    AutoPlayer* bot = nullptr;
};

// The finger's samples go through the input path, the camera and the drawer's ray casts, and the
// drawer keeps the line the bot planned: the route is complete, through the checkpoint.
TEST_F(AutoPlayerGameTest, DrawsItsLineThroughTheDrawer) {
    ASSERT_TRUE(loaded && app && core);
    ASSERT_TRUE(RunUntil([&] { return In(core->GS_WAIT_FOR_START) || In(core->GS_RACING); }, 1200));
    const RaceDrawer* drawer = core->CurrentDrawer();
    ASSERT_TRUE(drawer && drawer->IsPathReady());
    EXPECT_TRUE(drawer->IsCheckpointValidated());
    const auto& planned = bot->LastRoute().points;
    ASSERT_GT(planned.size(), 20u);
    // Every point the drawer took lies on the planned line, within what whole pixels allow.
    for (const auto& p : *drawer->path) EXPECT_LT(DistanceToLoop(planned, p), 2.f);
    EXPECT_GT(Length(*drawer->path), 0.9f * Length(planned));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A whole game: the race is run with the finger boosting the car, the level is won and saved,
// the computer cars finish with places, and the next level is warmed up and started.
TEST_F(AutoPlayerGameTest, WinsALevelAndGoesOnToTheNext) {
    ASSERT_TRUE(loaded && app && core);
    ASSERT_TRUE(RunUntil([&] { return In(core->GS_RACING); }, 1200));
    int held = 0;
    bool boosted = false;
    Section* section = core->CurrentSection();
    ASSERT_TRUE(section && section->player);
    ASSERT_TRUE(RunUntil(
        [&] {
            if (In(core->GS_RACING) && core->CurrentPlayer()) {
                held += core->CurrentPlayer()->isInputDown ? 1 : 0;
                boosted = boosted || section->player->driver->currentBoost > 0.f;
            }
            return !In(core->GS_RACING);
        },
        9000));
    ASSERT_TRUE(In(core->GS_WON)) << "the bot's car did not finish";
    EXPECT_TRUE(boosted);
    EXPECT_GT(held, 60);  // the finger held through the input path
    EXPECT_EQ(section->player->racer->place > 0, true);

    // The places as the victory screen last shows them, before the bot leaves it.
    const Ref<Section> played(section);
    int placed = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (played && bot->gamesWon == 0) {
                placed = 0;
                for (const auto& runner : played->drivers) placed += runner && runner->racer->place > 0 ? 1 : 0;
            }
            return bot->gamesWon == 1;
        },
        3000));
    EXPECT_GE(placed, 2) << "no computer car finished";
    EXPECT_EQ(app->GetPlayerLevel(), 1);
    ASSERT_TRUE(RunUntil([&] { return In(core->GS_STARTED); }, 120));
    EXPECT_EQ(core->CurrentLevelIdx(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// After a crash the level is played again: the kept route is redrawn (the retry control), not
// raced again, and the new race starts.
// A video placeholder that comes up in the middle of a race, while pooled objects come and go,
// is dealt with at once: the finger lifts and the bot skips it from its skip control.
TEST_F(AutoPlayerGameTest, AVideoShownMidRaceIsSkippedAtOnce) {
    ASSERT_TRUE(loaded && app && core);
    GameObject* placeholder = scene.FindByPath("Ads/Development/Interstitial");
    UIFakeVideoAd* ad = placeholder ? placeholder->GetComponent<UIFakeVideoAd>() : nullptr;
    ASSERT_TRUE(ad);
    EXPECT_TRUE(UIFakeVideoAd::Shown().empty());
    ASSERT_TRUE(RunUntil([&] { return In(core->GS_RACING); }, 2400));
    RunUntil([] { return false; }, 120);
    std::optional<AdResult> result;
    ad->Show([&](AdResult r) { result = r; });
    EXPECT_EQ(UIFakeVideoAd::Shown(), std::vector<UIFakeVideoAd*>{ad});
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 5)) << "a tap is a press and a release a frame later";
    EXPECT_EQ(*result, AdResult::Skipped);
    EXPECT_TRUE(UIFakeVideoAd::Shown().empty());
    EXPECT_TRUE(In(core->GS_RACING));
}

TEST_F(AutoPlayerGameTest, AfterAGameOverRedrawsAndRacesAgain) {
    ASSERT_TRUE(loaded && app && core);
    ASSERT_TRUE(RunUntil([&] { return In(core->GS_RACING); }, 1200));
    for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60.f);
    core->CurrentSection()->player->Crash();
    ASSERT_TRUE(In(core->GS_GAME_OVER));
    bool redrew = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            redrew = redrew || In(core->GS_STARTED);
            return In(core->GS_RACING);
        },
        1500));
    EXPECT_TRUE(redrew);
    EXPECT_EQ(bot->gamesLost, 1);
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
}

TEST(AutoPlayerWithoutGameTest, AScenewithoutTheApplicationIsReportedOnce) {
    Time::Reset();
    LogCapture log;
    Scene scene;
    Engine engine{scene};
    InputSystem input{engine};
    GameObject::Create("AutoPlayer", &scene)->AddComponent<AutoPlayer>()->SetInput(&input);
    for (int i = 0; i < 5; ++i) engine.Frame(1.f / 60.f);
    EXPECT_EQ(log.CountOf("AutoPlayer: the scene has no AppController with a core controller; there is nothing to play"), 1);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace

// The window going to the background pauses the race: the game's time stops and the pause sign
// shows; back in front, the countdown shows 3, 2, 1 over three seconds of real time, then the
// race goes on.
TEST_F(AutoPlayerGameTest, TheBackgroundPausesTheRaceUntilTheCountdownAfterItsReturn) {
    ASSERT_TRUE(loaded && app && core);
    auto* device = scene.FindObjectOfType<GameDeviceServices>();
    ASSERT_TRUE(device && device->pauseOverlay && device->pausedSign && device->countdownText);
    ASSERT_TRUE(RunUntil([&] { return In(core->GS_RACING); }, 1200));
    RunUntil([] { return false; }, 60);
    Transform* car = core->CurrentSection()->player->transform();
    auto window = [&](WindowEvent::Type type) {
        WindowEvent e;
        e.type = type;
        input.Push(e);
    };
    window(WindowEvent::Type::FocusLost);
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(device->pauseOverlay->activeInHierarchy());
    EXPECT_TRUE(device->pausedSign->activeInHierarchy());
    EXPECT_FALSE(device->countdownText->gameObject()->activeInHierarchy());
    const glm::vec3 held = car->position();
    RunUntil([] { return false; }, 120);
    EXPECT_EQ(car->position(), held);

    window(WindowEvent::Type::FocusGained);
    std::vector<std::string> shown;
    int frames = 0;
    RunUntil(
        [&] {
            if (device->countdownText->gameObject()->activeInHierarchy() &&
                (shown.empty() || shown.back() != device->countdownText->text()))
                shown.push_back(device->countdownText->text());
            ++frames;
            return Time::timeScale() > 0.f;
        },
        400);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_NEAR(frames, 181, 3);
    EXPECT_FALSE(device->pausedSign->activeInHierarchy());
    RunUntil([] { return false; }, 2);
    EXPECT_FALSE(device->pauseOverlay->activeInHierarchy());
    EXPECT_TRUE(In(core->GS_RACING));
    RunUntil([] { return false; }, 30);
    EXPECT_GT(glm::distance(car->position(), held), 10.f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
