/*
 * Exercises how a car on a closed ring of waypoints picks the point it steers for. The nearest
 * waypoint is searched in a window from a start index, the car is projected onto a segment beside
 * it, and a walk along the waypoints from that projection, governed by the look-ahead distance,
 * yields the target. A frame then hands a running driver the vector to that target. Later tests
 * cover the race start, crashes reported through a section, and waypoints built from a section's
 * track. Many tests call UpdateTarget directly and so need no frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "game/race/SplineRunner.h"
#include "game/track/PathGenerator.h"
#include "game/track/Trajectory.h"

using namespace lapline;

namespace {

// Eight waypoints around the origin, 0 at +x, counter-clockwise seen from above.
const std::vector<glm::vec3> kOctagon{{100, 0, 0},  {70, 0, 70},   {0, 0, 100}, {-70, 0, 70},
                                      {-100, 0, 0}, {-70, 0, -70}, {0, 0, -100}, {70, 0, -70}};

// Compares by distance, so one bound of 0.001 covers all three axes; the label tells apart several
// checks in one test.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.f, 1e-3f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// A car (runner and driver, no body) on the octagon, under the definitions.
class SplineRunnerTest : public ::testing::Test {
protected:
    // The car is created below the object that carries the definitions. Waypoints are assigned by
    // hand, so tests that never call Setup still have a path. The look-ahead starts at zero, and a
    // test that needs another value overwrites it.
    void SetUp() override {
        Time::Reset();
        game = GameObject::Create("Game", &scene);
        game->AddComponent<CoreDefProvider>()->coreDef = def;
        GameObject* car = GameObject::Create("Car", game->transform());
        driver = car->AddComponent<CarDriver>();
        runner = car->AddComponent<SplineRunner>();
        runner->driver = driver;
        runner->waypoints = kOctagon;
        LookAhead(0.f);
    }
    void Place(const glm::vec3& p) { runner->transform()->SetPosition(p); }
    // A flat curve over speeds 0 to 100, so the look-ahead does not depend on currentSpeed unless
    // a test installs a sloped curve.
    void LookAhead(float distance) { runner->distanceToTargetOverSpeed = AnimationCurve::Constant(0.f, 100.f, distance); }
    void Frame() { engine.Frame(1.f / 60.f); }

    std::shared_ptr<CoreDef> def = std::make_shared<CoreDef>();
    // Must stay ahead of engine, which is constructed from it: members are built in declaration
    // order and destroyed in reverse.
    Scene scene{"runner"};
    Engine engine{scene};
    GameObject* game = nullptr;
    CarDriver* driver = nullptr;
    SplineRunner* runner = nullptr;
};

// The nearest waypoint is searched among maxAdvanceWaypointCount entries from a start index,
// wrapping around; the first one searched wins a tie.
struct SearchCase {
    const char* name;
    glm::vec3 car;
    // Start index and number of waypoints searched: 6 and 5 cover 6, 7, 0, 1 and 2.
    int from, window;
    // Expected result; an empty window answers 0, whatever index it started from.
    int index;
};

class SplineRunnerSearchTest : public SplineRunnerTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SplineRunnerSearchTest, FindsTheNearestInItsWindow) {
    const SearchCase& c = GetParam();
    Place(c.car);
    const auto [index, d2] = runner->FindClosestIdx(c.from, c.window);
    EXPECT_EQ(index, c.index);
    // The second result is a squared distance: from (65, 0, -75) to waypoint 7 it is 25 + 25 = 50.
    // With an empty window nothing is measured, so it stays at the largest float, and the index
    // must not be taken for a match.
    if (c.window > 0) {
        const glm::vec3 d = kOctagon[index] - c.car;
        EXPECT_FLOAT_EQ(d2, glm::dot(d, d));
    } else {
        EXPECT_EQ(d2, std::numeric_limits<float>::max());
    }
}

// Seen from (-90, 0, 0), waypoints 2 and 6 both have a squared distance of 8100 + 10000 = 18100,
// while waypoint 4 has 100. The start index therefore decides the tie, and the window decides
// whether 4 is found.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplineRunnerSearchTest,
    ::testing::Values(SearchCase{"WrapsPastTheEnd", {65, 0, -75}, 6, 5, 7},
                      // Waypoint 4 is nearest overall but outside 6, 7, 0, 1, 2; 6 and 2 tie.
                      SearchCase{"TieGoesToTheFirstSearched", {-90, 0, 0}, 6, 5, 6},
                      SearchCase{"TieFromTheOtherSide", {-90, 0, 0}, 2, 1, 2},
                      SearchCase{"WindowHoldingIt", {-90, 0, 0}, 2, 5, 4},
                      SearchCase{"EmptyWindow", {-90, 0, 0}, 3, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The projection parameters along the ten-unit segment are 0.4, -0.5 and 1.5; the last two clamp
// to 0 and 1, giving the end points.
TEST_F(SplineRunnerTest, NearestPointOnASegmentIsClampedToIt) {
    const glm::vec3 a{0, 0, 0}, b{10, 0, 0};
    ExpectNear(SplineRunner::FindNearestPointOnLine(a, b, {4, 0, 3}), {4, 0, 0}, "inside");
    ExpectNear(SplineRunner::FindNearestPointOnLine(a, b, {-5, 0, 3}), a, "before the start");
    ExpectNear(SplineRunner::FindNearestPointOnLine(a, b, {15, 2, 0}), b, "past the end");
    // A segment without length has no direction to project on, and dividing by its squared length
    // would be 0 / 0; the answer has to be its one point.
    ExpectNear(SplineRunner::FindNearestPointOnLine(a, a, {15, 2, 0}), a, "a point segment");
}

// The car is projected onto the segment towards the waypoint two before the nearest one (or two
// after it), when that is nearer than the waypoint itself.
struct ProjectionCase {
    const char* name;
    glm::vec3 car;
    glm::vec3 projected;
};

class SplineRunnerProjectionTest : public SplineRunnerTest, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(SplineRunnerProjectionTest, ProjectsTheCarOntoTheNeighbouringSegments) {
    Place(GetParam().car);
    // The search starts at 6 and must move on to 7. For the car at (60, 0, -75) the segment from 7
    // to 5 passes 5 units away, against about 11.2 to waypoint 7 itself, so the projection wins.
    runner->UpdateTarget(6);
    EXPECT_EQ(runner->currentTargetIdx(), 7);
    ExpectNear(runner->nearestSmoothPointOnLine, GetParam().projected, "projected");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplineRunnerProjectionTest,
    ::testing::Values(ProjectionCase{"TowardsTwoBefore", {60, 0, -75}, {60, 0, -70}},   // on 7 → 5
                      ProjectionCase{"TowardsTwoAfter", {75, 0, -60}, {70, 0, -60}},    // on 7 → 1
                      ProjectionCase{"OnTheWaypoint", {75, 0, -75}, {70, 0, -70}}),   // both clamp to 7
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplineRunnerTest, ZeroLookAheadPutsTheTargetOnTheNextWaypoint) {
    Place({60, 0, -75});  // projected onto (60, 0, -70), nearest waypoint 7
    LookAhead(0.f);
    // The walk's first leg runs from the projection straight to waypoint 0, the one after the
    // nearest. The found index stays 7, so the next search does not start from the target.
    runner->UpdateTarget(6);
    ExpectNear(runner->currentTargetPos(), kOctagon[0], "target");
    EXPECT_EQ(runner->currentTargetIdx(), 7) << "the walk does not move the search";
}

TEST_F(SplineRunnerTest, LookAheadEntersTheLastSegmentByTheWalkedLengthBeyondIt) {
    Place({60, 0, -75});
    const glm::vec3 projected{60, 0, -70};
    // About 80.6 for this leg and 76.2 for the next. With a look-ahead of 100.6 the walk has to
    // take both, 156.8 in all, which puts the expected target 56.2 beyond waypoint 0.
    const float first = glm::distance(projected, kOctagon[0]);
    const float second = glm::distance(kOctagon[0], kOctagon[1]);
    // Within the second segment: walked = first + second, so the target enters it by walked - a.
    const float a = first + 20.f;
    LookAhead(a);
    runner->UpdateTarget(6);
    const glm::vec3 along = glm::normalize(kOctagon[1] - kOctagon[0]);
    ExpectNear(runner->currentTargetPos(), kOctagon[0] + along * (first + second - a), "target");
}

TEST_F(SplineRunnerTest, ALookAheadLongerThan100SegmentsStopsOnThe100thWaypoint) {
    Place({60, 0, -75});
    LookAhead(1e6f);
    runner->distanceToTargetOverSpeed = AnimationCurve::Constant(0.f, 100.f, 1e6f);
    runner->UpdateTarget(6);
    // The walk is capped at 100 segments, so a huge look-ahead still ends. From waypoint 7 that is
    // 107 % 8 = 3, at (-70, 0, 70).
    ExpectNear(runner->currentTargetPos(), kOctagon[(7 + 100) % 8], "target");
}

TEST_F(SplineRunnerTest, LookAheadGrowsWithTheCarsSpeed) {
    Place({60, 0, -75});
    // The curve maps speed 0 to a look-ahead of 0 and speed 100 to 1000. One lap of the octagon is
    // about 609 units, so the fast case goes round more than once; the check therefore asks only
    // that the target has left waypoint 0.
    runner->distanceToTargetOverSpeed = AnimationCurve::Linear(0.f, 0.f, 100.f, 1000.f);
    driver->currentSpeed = 0.f;
    runner->UpdateTarget(6);
    ExpectNear(runner->currentTargetPos(), kOctagon[0], "standing");
    driver->currentSpeed = 100.f;  // 1000 units: well past the first segments
    runner->UpdateTarget(6);
    EXPECT_GT(glm::distance(runner->currentTargetPos(), kOctagon[0]), 1.f);
}

TEST_F(SplineRunnerTest, OnlyARunningCarFollowsItsTarget) {
    Place({60, 0, -75});
    LookAhead(0.f);
    Frame();
    ExpectNear(runner->currentTargetPos(), kOctagon[0], "before its first frame: its current waypoint");
    EXPECT_EQ(driver->desiredDirection, glm::vec3(0.f)) << "no heading while not running";

    // StartRace searches the whole ring, not a window, and so finds 7 although the index was still
    // at its initial value.
    runner->StartRace();
    EXPECT_EQ(runner->currentTargetIdx(), 7) << "the nearest over the whole path";
    driver->isRunning = true;
    Frame();
    ExpectNear(runner->currentTargetPos(), kOctagon[0], "target");
    // The heading is the plain difference from car to target, here (40, 0, 75), and is not
    // normalised.
    ExpectNear(driver->desiredDirection, kOctagon[0] - glm::vec3(60, 0, -75), "heading");

    driver->isRunning = false;
    // Moves the car next to waypoint 4, far from its old place, so a target that was still being
    // updated could show up as a change.
    Place({-90, 0, 0});
    Frame();
    ExpectNear(runner->currentTargetPos(), kOctagon[0], "a stopped car keeps its target");
}

TEST_F(SplineRunnerTest, StartRaceShowsTheRacingMarker) {
    ContentErrors errors;
    auto* marker = GameObject::Create("Indicator", runner->transform())->AddComponent<Animator>();
    // The controller declares IsRacing as a bool, the parameter the runner is expected to set; its
    // false value beforehand shows that StartRace made the change.
    marker->controller = AnimatorController::FromJson(
        Json::parse(R"({"parameters": [{"name": "IsRacing", "type": "bool"}], "states": [{"name": "Idle"}]})"),
        "indicator.json", errors);
    ASSERT_TRUE(marker->controller);
    runner->playerIndicator = marker;
    EXPECT_FALSE(marker->GetBool("IsRacing"));
    runner->StartRace();
    EXPECT_TRUE(marker->GetBool("IsRacing"));
}

TEST_F(SplineRunnerTest, ACarCrashesOnceAndItsSectionHearsOfIt) {
    auto* section = GameObject::Create("Section", game->transform())->AddComponent<Section>();
    runner->section = section;
    std::vector<SplineRunner*> crashed;
    section->onRunnerDidCrash += [&](SplineRunner* r) { crashed.push_back(r); };
    // Crash counts only for a running car, so the flag is set by hand. The first call clears it
    // and marks the driver as crashed, and the second must then raise no event.
    driver->isRunning = true;
    runner->Crash();
    EXPECT_TRUE(driver->HasCrashed());
    EXPECT_FALSE(driver->isRunning);
    EXPECT_EQ(crashed, std::vector<SplineRunner*>{runner});
    runner->Crash();  // the wreck touches another obstacle
    EXPECT_EQ(crashed.size(), 1u);
}

TEST_F(SplineRunnerTest, ACarThatIsNotRacingDoesNotCrash) {
    auto* section = GameObject::Create("Section", game->transform())->AddComponent<Section>();
    runner->section = section;
    int crashes = 0;
    section->onRunnerDidCrash += [&](SplineRunner*) { ++crashes; };
    runner->Crash();  // waiting on the grid
    // Having run once is not enough: after Stop, a collision must leave the event count at zero
    // just as it does before the start.
    driver->isRunning = true;
    driver->Stop();   // finished, coasting
    runner->Crash();
    EXPECT_EQ(crashes, 0);
    EXPECT_FALSE(driver->HasCrashed());
    // The fixture assigns no carAlive object, so null is accepted; if there is one, it must still
    // be shown.
    EXPECT_TRUE(driver->carAlive.get() == nullptr || driver->carAlive->activeSelf());
}

TEST_F(SplineRunnerTest, SetupTakesAnOffsetPathAlongTheSectionsTrack) {
    GameObject* sectionObject = GameObject::Create("Section", game->transform());
    auto* section = sectionObject->AddComponent<Section>();
    auto* trajectory = sectionObject->AddComponent<Trajectory>();
    auto* generator = sectionObject->AddComponent<PathGenerator>();
    section->path = trajectory;
    section->pathGenerator = generator;
    section->offsetPathMinMax = {0.f, 0.f};
    for (const glm::vec3& p : {glm::vec3(100, 0, 0), glm::vec3(0, 0, 100), glm::vec3(-100, 0, 0), glm::vec3(0, 0, -100)}) {
        TrajectoryPoint point;
        point.point = p;
        trajectory->points.push_back(point);
    }
    // Only the positions were filled in above, so the control points have to be derived before
    // Setup samples the curves.
    trajectory->RegenerateControlPoints();

    runner->Setup(*section);
    EXPECT_EQ(runner->section.get(), section);
    ASSERT_FALSE(runner->waypoints.empty());
    // The generated path without its backward steps: here the repeated points where one curve
    // ends and the next starts, and at the loop's end what lies beyond its start.
    EXPECT_EQ(runner->waypoints, PathGenerator::WithoutBackwardSteps(generator->waypoints,
                                                                     generator->CentreSamples(*trajectory)));
    // Three curves of six samples make 18 raw points, with repeats at 5 and 6 and at 11 and 12.
    // Dropping one of each pair leaves at most 16.
    EXPECT_LE(runner->waypoints.size(), generator->waypoints.size() - 2);
    ExpectNear(runner->waypoints.front(), trajectory->GetCurveIndex(0)->start, "no offset: on the track");

    // With an offset range each curve is shifted by its own draw: the end of the first curve and
    // the start of the second, the same track point, part ways.
    section->offsetPathMinMax = {2.f, 6.f};
    // The same runner is set up again, so its waypoints and the generator's must both be replaced
    // by the newly shifted path.
    runner->Setup(*section);
    ASSERT_EQ(generator->waypoints.size(), 18u) << "six samples on each of the three curves";
    EXPECT_EQ(runner->waypoints, PathGenerator::WithoutBackwardSteps(generator->waypoints,
                                                                     generator->CentreSamples(*trajectory)));
    const float offset = glm::distance(runner->waypoints[0], trajectory->GetCurveIndex(0)->start);
    EXPECT_GE(offset, 2.f - 1e-4f);
    EXPECT_LE(offset, 6.f + 1e-4f);
    EXPECT_GT(glm::distance(generator->waypoints[5], generator->waypoints[6]), 1e-3f) << "a new offset for each curve";
}

}  // namespace
