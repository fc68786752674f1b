/*
 * Drives a RaceDrawer with simulated touches and checks the route it records, the line it shows
 * and the events it raises. A touch given as a ground point is projected to the screen by the test
 * camera, and the drawer has to turn it back into a ground point. A route starts on touch down,
 * grows on moves, must first be validated and then closes near its start, after which it is
 * thinned and smoothed. The last test leaves this fixture and checks the line's width through a
 * whole built game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/QuaternionMath.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/CoreTestWorld.h"
#include "game/race/RaceDrawer.h"

using namespace lapline;

namespace {

constexpr float kTolerance = 0.05f;  // screen → ray → plane comes back within this of the point
// Start and checkpoint lie 400 units apart, so a sample that tests the 45 unit radius of one is
// far outside that of the other.
const glm::vec3 kStart{0.f, 0.f, -200.f};
const glm::vec3 kCheckpoint{0.f, 0.f, 200.f};

// A ground point `d` units to the right of the checkpoint.
glm::vec3 CheckpointPlus(float d) { return kCheckpoint + glm::vec3(d, 0.f, 0.f); }

// A drawer under the definitions, seen by a main camera high above the ground plane, looking
// straight down with +z up the screen. Touches are given as the ground points they should hit.
class RaceDrawerTest : public ::testing::Test {
protected:
    // The drawer is a child of the object that carries the definitions and gets its line,
    // checkpoint and smoothing values by hand. The handlers just count, so a test can tell an
    // event raised once from one raised twice or not at all.
    void SetUp() override {
        Time::Reset();
        GameObject* game = GameObject::Create("Game", &scene);
        game->AddComponent<CoreDefProvider>()->coreDef = def;
        def->player.useCheckpoints = true;
        GameObject* camObject = GameObject::Create("Camera", &scene);
        camObject->SetTag("MainCamera");
        camObject->transform()->SetPositionAndRotation(
            {0.f, 1000.f, 0.f}, QuaternionMath::LookRotation({0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}));
        camera = camObject->AddComponent<Camera>();
        GameObject* drawerObject = GameObject::Create("RaceDrawer", game->transform());
        line = drawerObject->AddComponent<LineRenderer>();
        drawer = drawerObject->AddComponent<RaceDrawer>();
        drawer->lineRenderer = line;
        drawer->smoothPathDef = {0.25f, 2};
        drawer->checkpointPosition = kCheckpoint;
        drawer->OnDrawDone += [this] { ++done; };
        drawer->OnCheckpointValidated += [this] { ++validated; };
        drawer->OnDrawNotFinished += [this] { ++notFinished; };
        drawer->onDrawStart += [this] { ++starts; };
        drawer->onDrawStop += [this] { ++stops; };
    }

    // Depth is multiplied by zero because a touch carries just x and y; the drawer must find the
    // ground from the ray alone.
    glm::vec3 Screen(const glm::vec3& ground) const { return camera->WorldToScreenPoint(ground) * glm::vec3(1, 1, 0); }
    void TouchDown(const glm::vec3& ground) { drawer->InputDown(Screen(ground)); }
    void TouchMove(const glm::vec3& ground) { drawer->InputMove(Screen(ground)); }
    // Down at the first point, moves through the others.
    void Stroke(const std::vector<glm::vec3>& points) {
        TouchDown(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) TouchMove(points[i]);
    }
    // Gives 0 both for no route and for an empty one, so tests that care about the difference ask
    // path.has_value() themselves.
    std::size_t PathSize() const { return drawer->path ? drawer->path->size() : 0u; }

    // Up the right side to level with the checkpoint: far from the start, far from the checkpoint.
    const std::vector<glm::vec3> kOutward{kStart, {60.f, 0.f, -150.f}, {150.f, 0.f, 0.f}, {150.f, 0.f, 200.f}};

    // Shared with the provider, so a test can still change a setting here after SetUp and the
    // drawer sees it.
    std::shared_ptr<CoreDef> def = std::make_shared<CoreDef>();
    Scene scene{"drawer"};
    Engine engine{scene};
    Camera* camera = nullptr;
    LineRenderer* line = nullptr;
    RaceDrawer* drawer = nullptr;
    int done = 0, validated = 0, notFinished = 0, starts = 0, stops = 0;
};

// The last outward point is 150 units from the checkpoint, so four samples give one start event,
// no validation and a route that is not ready. The line must be the same points shifted by
// lineOffset.
TEST_F(RaceDrawerTest, TouchesLandOnTheGroundPlaneAndTheLineFollowsThemRaised) {
    Stroke(kOutward);
    ASSERT_EQ(PathSize(), kOutward.size());
    ASSERT_EQ(line->positionCount(), static_cast<int>(kOutward.size()));
    for (std::size_t i = 0; i < kOutward.size(); ++i) {
        EXPECT_NEAR(glm::distance((*drawer->path)[i], kOutward[i]), 0.f, kTolerance);
        EXPECT_NEAR(glm::distance(line->GetPosition(static_cast<int>(i)), kOutward[i] + drawer->lineOffset), 0.f, kTolerance);
    }
    EXPECT_TRUE(drawer->isDrawing);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(validated, 0);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(drawer->IsPathReady());
}

// The checkpoint counts within 45 units of the finger's ground point; without checkpoints, a
// point 67.5 units or more from the start counts instead.
struct ValidationCase {
    const char* name;
    bool useCheckpoints;
    glm::vec3 sample;
    bool validates;
};

class RaceDrawerValidationTest : public RaceDrawerTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(RaceDrawerValidationTest, CheckpointIsValidatedByDistance) {
    const ValidationCase& c = GetParam();
    def->player.useCheckpoints = c.useCheckpoints;
    TouchDown(kStart);
    TouchMove(c.sample);
    EXPECT_EQ(validated, c.validates ? 1 : 0);
    EXPECT_EQ(drawer->IsCheckpointValidated(), c.validates);
    EXPECT_EQ(PathSize(), 2u) << "the validating point belongs to the route";
}

// The distance cases sit half a unit from their limits, ten times kTolerance, so projection error
// does not flip them: 44.5 and 45.5 around 45, 67 and 68 around 67.5. The origin is 200 units from
// the start, enough without checkpoints, but also 200 from the checkpoint, so with checkpoints on
// it must not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaceDrawerValidationTest,
    ::testing::Values(ValidationCase{"InsideCheckpoint", true, CheckpointPlus(44.5f), true},
                      ValidationCase{"OutsideCheckpoint", true, CheckpointPlus(45.5f), false},
                      ValidationCase{"FarFromStartIsNotTheCheckpoint", true, {0.f, 0.f, 0.f}, false},
                      ValidationCase{"NoCheckpointsNotFarEnough", false, kStart + glm::vec3(0.f, 0.f, 67.f), false},
                      ValidationCase{"NoCheckpointsFarEnough", false, kStart + glm::vec3(0.f, 0.f, 68.f), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The sample at x = 30 is 30 units from the checkpoint and validates the route; after that, coming
// back to the start can close it. The closing sample is just 1 unit from the one before it, which
// shows that closeness to the previous point does not keep a sample from closing the route.
TEST_F(RaceDrawerTest, RouteClosesAtTheFirstLaterSampleWithin45OfItsStart) {
    Stroke(kOutward);
    TouchMove({30.f, 0.f, 200.f});  // passes the checkpoint
    ASSERT_EQ(validated, 1);
    TouchMove({-150.f, 0.f, 0.f});
    TouchMove({-45.5f, 0.f, -200.f});  // just outside the closing radius
    EXPECT_EQ(done, 0);
    TouchMove({-44.5f, 0.f, -200.f});
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(drawer->isDrawing);
    EXPECT_FALSE(drawer->canDraw);
    EXPECT_TRUE(drawer->IsPathReady());
    EXPECT_EQ(drawer->path->front(), drawer->path->back()) << "closed by a copy of its first point";
    EXPECT_EQ(validated, 1) << "validated once";
}

// The last two samples are 10 and about 7 units from the start, well inside the closing radius,
// yet the route stays open because no sample came within 45 of the checkpoint.
TEST_F(RaceDrawerTest, WithCheckpointsARouteThatMissesTheCheckpointNeverCloses) {
    Stroke(kOutward);
    TouchMove({-150.f, 0.f, 0.f});
    TouchMove({-10.f, 0.f, -200.f});
    TouchMove({5.f, 0.f, -195.f});
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(drawer->isDrawing);
    EXPECT_EQ(PathSize(), kOutward.size() + 3) << "it keeps growing";

    drawer->InputUp();
    EXPECT_FALSE(drawer->path.has_value()) << "lifting the finger throws the route away";
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(notFinished, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(drawer->isDrawing);
}

// Without checkpoints the sample at (200, -100) validates the route, being about 224 units from
// the start, and (-30, -200) closes it at 30 units. Nine drawn points plus the closing copy are
// thinned to seven.
TEST_F(RaceDrawerTest, PointsCloserThan5AreThinnedFromBothRoutes) {
    def->player.useCheckpoints = false;
    const std::vector<glm::vec3> drawn{kStart,          {3.f, 0.f, -200.f},  {10.f, 0.f, -200.f},
                                       {14.f, 0.f, -200.f}, {200.f, 0.f, -100.f}, {200.f, 0.f, 100.f},
                                       {202.f, 0.f, 102.f}, {-200.f, 0.f, 100.f}, {-30.f, 0.f, -200.f}};
    Stroke(drawn);
    ASSERT_EQ(done, 1);
    // Dropped: 3 units from the start, 4 from the kept (10, -200), 2.8 from the kept (200, 100).
    const std::vector<glm::vec3> kept{kStart, drawn[2], drawn[4], drawn[5], drawn[7], drawn[8], kStart};
    ASSERT_EQ(drawer->path->size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_NEAR(glm::distance((*drawer->path)[i], kept[i]), 0.f, kTolerance);

    const std::vector<glm::vec3>& smoothed = *drawer->smoothed_path;
    ASSERT_GT(smoothed.size(), kept.size());
    for (std::size_t i = 1; i < smoothed.size(); ++i)
        EXPECT_GE(glm::distance(smoothed[i], smoothed[i - 1]), 5.f) << "at " << i;
    // The line shows the smoothed route, except its first point, which stays the first drawn one.
    ASSERT_EQ(line->positionCount(), static_cast<int>(smoothed.size()));
    EXPECT_NEAR(glm::distance(line->GetPosition(0), kStart + drawer->lineOffset), 0.f, kTolerance);
    // Compared exactly, since these line points come from the smoothed route plus the offset and
    // not from a touch.
    for (std::size_t i = 1; i < smoothed.size(); ++i)
        EXPECT_EQ(line->GetPosition(static_cast<int>(i)), smoothed[i] + drawer->lineOffset);
    EXPECT_EQ(drawer->GetPath(), drawer->smoothed_path);
}

// One point is not treated as an abandoned route: lifting the finger raises no stop or unfinished
// event. The next touch down replaces the point and raises a second start, so starts and stops do
// not always pair up.
TEST_F(RaceDrawerTest, ATapLeavesTheDrawerDrawingUntilTheNextTouchStartsOver) {
    TouchDown(kStart);
    drawer->InputUp();
    EXPECT_TRUE(drawer->isDrawing);
    EXPECT_EQ(PathSize(), 1u);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(notFinished, 0);

    TouchDown({50.f, 0.f, 0.f});
    EXPECT_EQ(starts, 2);
    ASSERT_EQ(PathSize(), 1u) << "a new route";
    EXPECT_NEAR(glm::distance(drawer->path->front(), glm::vec3(50.f, 0.f, 0.f)), 0.f, kTolerance);
    EXPECT_EQ(line->positionCount(), 1);
}

TEST_F(RaceDrawerTest, ATouchWhoseRayMissesThePlaneChangesNothing) {
    // Looking up, away from the ground: every ray misses.
    camera->transform()->SetRotation(QuaternionMath::LookRotation({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}));
    // A raw screen point is needed because no ground point lies in front of the camera in this
    // pose.
    drawer->InputDown({270.f, 480.f, 0.f});
    EXPECT_FALSE(drawer->isDrawing);
    EXPECT_FALSE(drawer->path.has_value());
    EXPECT_EQ(starts, 0);

    // Level with the horizon: the central ray runs parallel to the plane.
    camera->transform()->SetPositionAndRotation({0.f, 0.f, 0.f}, QuaternionMath::Identity());
    drawer->InputDown({270.f, 480.f, 0.f});
    EXPECT_FALSE(drawer->isDrawing);

    // During a stroke, a missing sample is skipped.
    camera->transform()->SetPositionAndRotation({0.f, 1000.f, 0.f},
                                                QuaternionMath::LookRotation({0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}));
    Stroke({kStart, {60.f, 0.f, -150.f}});
    camera->transform()->SetRotation(QuaternionMath::LookRotation({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}));
    drawer->InputMove({270.f, 480.f, 0.f});
    EXPECT_EQ(PathSize(), 2u);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(drawer->isDrawing);
}

// The route validates at (200, 0), about 283 units from the start, and closes 20 units from it.
// From then on touches raise no events and leave the points alone until Redraw drops the route and
// clears the line.
TEST_F(RaceDrawerTest, NothingIsDrawnAfterCompletionUntilRedraw) {
    def->player.useCheckpoints = false;
    Stroke({kStart, {200.f, 0.f, 0.f}, {0.f, 0.f, 200.f}, {-200.f, 0.f, 0.f}, {-20.f, 0.f, -200.f}});
    ASSERT_EQ(done, 1);
    const std::vector<glm::vec3> route = *drawer->path;
    TouchDown({100.f, 0.f, 100.f});
    TouchMove({120.f, 0.f, 100.f});
    drawer->InputUp();
    EXPECT_EQ(*drawer->path, route);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0) << "lifting after completion does nothing";
    EXPECT_TRUE(drawer->IsPathReady());

    drawer->Redraw();
    EXPECT_FALSE(drawer->path.has_value());
    EXPECT_FALSE(drawer->IsPathReady());
    EXPECT_EQ(line->positionCount(), 0);
    TouchDown({100.f, 0.f, 100.f});
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(PathSize(), 1u);
}

// The line is wide while drawing and thinner during the race, from the current section's widths.
class RaceDrawerWidthTest : public ::testing::Test, public test::CoreWorld {};

// Widths and the line renderer are set on the templates before Build, so the copies the game makes
// carry them. The second round has to show 12 again and then 4, so the first race must not leave
// its racing width behind.
TEST_F(RaceDrawerWidthTest, LineTakesTheSectionsDrawingThenRacingWidth) {
    Section* tmpl = MakeSection("Oval", 1);
    tmpl->curveWidthWhileDrawing = 12.f;
    tmpl->curveWidthWhileRacing = 4.f;
    progression->sections.push_back(tmpl);
    MakeRacers(2);
    RaceDrawer* drawerTemplate = def->drawer.prefab.get();
    drawerTemplate->lineRenderer = drawerTemplate->gameObject()->AddComponent<LineRenderer>();
    AddLevel(1, 1, {{1, 1}});
    Build();

    core->Warmup(0);
    core->Go();
    RaceDrawer* drawer = core->CurrentDrawer();
    ASSERT_NE(drawer, nullptr);
    LineRenderer* line = drawer->lineRenderer.get();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line, drawerTemplate->lineRenderer.get()) << "the copy's own line";
    EXPECT_FLOAT_EQ(line->startWidth, 12.f);
    EXPECT_FLOAT_EQ(line->endWidth, 12.f);

    CompleteRoute(*drawer);
    core->StartRace();
    EXPECT_FLOAT_EQ(line->startWidth, 4.f);
    EXPECT_FLOAT_EQ(line->endWidth, 4.f);

    core->Warmup(1);  // a new game: the old drawer is released and must not hear the next race
    core->Go();
    Frame();
    RaceDrawer* next = core->CurrentDrawer();
    ASSERT_NE(next, drawer);
    EXPECT_FLOAT_EQ(next->lineRenderer->startWidth, 12.f);
    CompleteRoute(*next);
    core->StartRace();
    EXPECT_FLOAT_EQ(next->lineRenderer->startWidth, 4.f);
}

}  // namespace
