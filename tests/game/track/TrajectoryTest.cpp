/*
 * Checks how Trajectory turns its stored points into curves and a constant-speed table, and how
 * its editing calls change those points. Each test fills path.points in the small world of
 * TrackTestWorld, calls the method and compares the result with values worked out by hand. Points
 * are stored in the section's own space, while curves and the table come out with the object's
 * transform applied. The table is kept in controlPoints until it is rebuilt, so it can outlive the
 * points it came from. The editing calls act on the point at editingPointIdx, and the handle
 * constraints read their angle from the world's ground definition.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "game/track/TrackTestWorld.h"

namespace lapline {
namespace {

using tracktest::Point;
using tracktest::TrackTestWorld;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    // The tolerance holds for each axis on its own, not for the distance. A NaN fails every
    // comparison and so ends up in the failure below.
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

class TrajectoryTest : public ::testing::Test {
protected:
    TrackTestWorld world;
    // Bound to the component that world creates, so it must be declared after world: members are
    // initialised in the order of their declaration.
    Trajectory& path = *world.trajectory;
};

TEST_F(TrajectoryTest, CurvesJoinNeighbouringPointsThroughTheirHandles) {
    // Handles are positions, not offsets from their point. Curve i leaves point i by its
    // out-handle and reaches point i + 1 by its in-handle, so three points give two curves and
    // curve 1 uses (14, 0, 10) and (20, 0, 4).
    path.points = {Point({0, 0, 0}, {0, 0, -1}, {0, 0, 4}), Point({10, 0, 10}, {6, 0, 10}, {14, 0, 10}),
                   Point({20, 0, 0}, {20, 0, 4}, {20, 0, -4})};
    ASSERT_EQ(path.GetCurvesCount(), 2);
    const auto c1 = path.GetCurveIndex(1);
    ASSERT_TRUE(c1);
    EXPECT_EQ(c1->start, glm::vec3(10, 0, 10));
    EXPECT_EQ(c1->startTangeant, glm::vec3(14, 0, 10));
    EXPECT_EQ(c1->endTangeant, glm::vec3(20, 0, 4));
    EXPECT_EQ(c1->end, glm::vec3(20, 0, 0));
}

TEST_F(TrajectoryTest, CurveIndexOutsideTheCurvesIsAnError) {
    struct Case { int points; int index; bool valid; };
    // With n points the valid indices are 0 to n - 2: three points allow 0 and 1 but not 2, and a
    // single point allows none.
    const Case cases[] = {{1, 0, false}, {0, 0, false}, {3, -1, false}, {3, 2, false}, {3, 0, true}, {3, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.points << " points, curve " << c.index);
        // The points all coincide, which doesn't matter here: a curve without length is still
        // valid, and only the index decides.
        path.points.assign(c.points, Point({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
        LogCapture log;
        EXPECT_EQ(path.GetCurveIndex(c.index).has_value(), c.valid);
        // A refused index is logged exactly once per call, and a valid one logs nothing.
        EXPECT_EQ(log.CountOf("Invalid curve index"), c.valid ? 0 : 1);
    }
    path.points.assign(1, Point({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(path.GetCurvesCount(), 0);
}

TEST_F(TrajectoryTest, MirroredSectionMirrorsItsCurvesButNotItsStoredPoints) {
    // With this placement x becomes 100 - x and z becomes 50 + z, so the start (10, 0, 2) lands at
    // (90, 0, 52) and the handle (24, 1, 20) at (76, 1, 70).
    world.sectionObject->transform()->SetLocalPosition({100, 0, 50});
    world.sectionObject->transform()->SetLocalScale({-1, 1, 1});
    path.points = {Point({10, 0, 2}, {10, 0, 0}, {10, 0, 8}), Point({30, 1, 20}, {24, 1, 20}, {36, 1, 20})};
    const auto c = path.GetCurveIndex(0);
    ASSERT_TRUE(c);
    EXPECT_TRUE(Near(c->start, {90, 0, 52}));
    EXPECT_TRUE(Near(c->startTangeant, {90, 0, 58}));
    EXPECT_TRUE(Near(c->endTangeant, {76, 1, 70}));
    EXPECT_TRUE(Near(c->end, {70, 1, 70}));
    // This call gives the stored point untransformed. It takes the index of the last point too,
    // where no curve starts.
    EXPECT_EQ(path.GetMainPointForCurveIndex(1).point, glm::vec3(30, 1, 20));

    // The cached table is taken in the placement of the moment it is built.
    path.RegenerateControlPoints();
    ASSERT_TRUE(path.controlPoints);
    ASSERT_EQ(path.controlPoints->points.size(), static_cast<std::size_t>(Trajectory::controlPointCount));
    EXPECT_TRUE(Near(path.controlPoints->points.front().point, {90, 0, 52}));
    EXPECT_TRUE(Near(path.controlPoints->points.back().point, {70, 1, 70}));
}

TEST_F(TrajectoryTest, ConstantSpeedPositionIsHalfwayByArcLengthNotByParameter) {
    // x = 30 t³: the parameter 0.5 lies at 3.75, half the length at 15.
    path.points = {Point({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), Point({30, 0, 0}, {0, 0, 0}, {30, 0, 0})};
    EXPECT_FALSE(path.controlPoints);
    // Half the length is reached at a parameter of about 0.794, the cube root of 0.5. The
    // tolerance leaves room for a table made of a limited number of samples, yet is far too small
    // to let 3.75 pass.
    const glm::vec3 half = path.GetConstantSpeedPositionAtTime(0.5f);
    ASSERT_TRUE(path.controlPoints) << "the table is built on first use";
    EXPECT_NEAR(half.x, 15.f, 0.3f);
    // The end comes from the table, whose last parameter is a running sum just short of 1.
    EXPECT_EQ(path.GetConstantSpeedPositionAtTime(1.f), path.controlPoints->points.back().point);
    EXPECT_NEAR(path.GetConstantSpeedPositionAtTime(1.f).x, 30.f, 1e-3f);
}

TEST_F(TrajectoryTest, WithoutACurveThereIsNoTableAndTheOldOneStays) {
    path.points = {Point({0, 0, 0}, {0, 0, 0}, {0, 0, 0})};
    LogCapture log;
    // Without a curve the call falls back to the origin and leaves the table unset, so a later
    // call can still build it.
    EXPECT_EQ(path.GetConstantSpeedPositionAtTime(0.5f), glm::vec3(0.f));
    EXPECT_FALSE(path.controlPoints);
    EXPECT_TRUE(log.Contains("Invalid curve index"));

    path.points.push_back(Point({10, 0, 0}, {10, 0, 0}, {10, 0, 0}));
    path.Setup();
    ASSERT_TRUE(path.controlPoints);
    // Back to one point, so the rebuild fails. It must leave the earlier table alone, whose last
    // entry is still the removed point at x = 10.
    path.points.pop_back();
    path.RegenerateControlPoints();
    ASSERT_TRUE(path.controlPoints);
    EXPECT_EQ(path.controlPoints->points.back().point, glm::vec3(10, 0, 0));
}

TEST_F(TrajectoryTest, TransitionConstraintPutsHandlesOnTheTiltedLineAtTheirYzDistances) {
    // In-handle 5 away in y–z (4, -3), out-handle 10 away (-6, 8); their x does not count.
    const TrajectoryPoint p = Point({10, 0, 20}, {13, 4, 17}, {7, -6, 28}, 1.5f);
    struct Case { float angle; glm::vec3 in, out; };
    const float c30 = std::cos(30.f * 3.14159265f / 180.f);
    // With d a handle's y–z distance and a the angle, the in-handle goes to the point plus (0, d
    // sin a, -d cos a) and the out-handle to the opposite side. At 30 degrees the in-handle gets y
    // = 5 * 0.5 = 2.5 and the out-handle y = -10 * 0.5 = -5; both take the point's x of 10.
    const Case cases[] = {
        {0.f, {10, 0, 15}, {10, 0, 30}},
        {30.f, {10, 2.5f, 20 - 5 * c30}, {10, -5, 20 + 10 * c30}},  // tilted down ahead of the point
        {-90.f, {10, -5, 20}, {10, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        world.def->groundDef.transitionAngleConstraint = c.angle;
        // The call edits the points in place, so each case starts again from the original handles.
        path.points = {Point({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), p};
        path.editingPointIdx = 1;
        path.MatchTangeantSelected();
        EXPECT_TRUE(Near(path.points[1].tangeantIn, c.in));
        EXPECT_TRUE(Near(path.points[1].tangeantOut, c.out));
        EXPECT_EQ(path.points[1].point, p.point);
        EXPECT_EQ(path.points[1].addHeight, 1.5f);
        EXPECT_EQ(path.points[0], Point({0, 0, 0}, {0, 0, 0}, {0, 0, 0})) << "only the selection changes";
    }
}

TEST_F(TrajectoryTest, ApplyConstraintsConstrainsTheEndsThenFlattensAndAlignsInnerHandles) {
    world.def->groundDef.transitionAngleConstraint = 30.f;
    // The first out-handle shows the order of the steps: its length is measured with its height,
    // √125 or about 11.18, giving z = 9.68 after the tilt. Flattening first would make the length
    // 10 and z = 8.66.
    path.points = {Point({0, 0, 0}, {0, 0, -10}, {0, 5, 10}), Point({50, 7, 0}, {40, 3, -10}, {50, 1, 20}),
                   Point({100, 2, 0}, {100, 2, -10}, {103, 2, 10})};
    path.ApplyConstraints();
    const float c30 = std::cos(30.f * 3.14159265f / 180.f);
    // Ends: on the tilted line first (lengths 10 and √125), then flattened.
    EXPECT_TRUE(Near(path.points[0].tangeantIn, {0, 0, -10 * c30}));
    EXPECT_TRUE(Near(path.points[0].tangeantOut, {0, 0, std::sqrt(125.f) * c30}));
    EXPECT_TRUE(Near(path.points[2].tangeantIn, {100, 0, -10 * c30}));
    EXPECT_TRUE(Near(path.points[2].tangeantOut, {100, 0, 10 * c30}));
    // Inner point: flattened, the out-handle continues in → point at its flattened length 20.
    EXPECT_TRUE(Near(path.points[1].point, {50, 0, 0}));
    EXPECT_TRUE(Near(path.points[1].tangeantIn, {40, 0, -10}));
    // The flattened in-handle (40, 0, -10) points to (50, 0, 0) along (1, 0, 1) / √2, so a length
    // of 20 adds about 14.14 to both x and z.
    const float d = 20.f / std::sqrt(2.f);
    EXPECT_TRUE(Near(path.points[1].tangeantOut, {50 + d, 0, d}));
    for (const auto& p : path.points) EXPECT_EQ(p.point.y, 0.f);
}

TEST_F(TrajectoryTest, AddingAndRemovingPointsMovesTheSelection) {
    path.points = {Point({0, 0, 0}, {0, 0, -1}, {0, 0, 1}), Point({10, 0, 0}, {10, 0, -1}, {10, 0, 1}, 2.f)};
    path.RemoveSelectedPoint();
    EXPECT_EQ(path.points.size(), 2u) << "two points are the minimum";

    path.AddPoint();
    ASSERT_EQ(path.points.size(), 3u);
    EXPECT_EQ(path.editingPointIdx, 2);
    // The new point is the last one moved by 5 in x together with both handles, and it keeps the
    // addHeight of 2.
    EXPECT_EQ(path.points[2], Point({15, 0, 0}, {15, 0, -1}, {15, 0, 1}, 2.f));

    path.editingPointIdx = 0;
    path.AddPointSelected();
    ASSERT_EQ(path.points.size(), 4u);
    // The new point goes in directly after the selected one and becomes the selection, which moves
    // the old point 1 to index 2.
    EXPECT_EQ(path.editingPointIdx, 1);
    EXPECT_EQ(path.points[1].point, glm::vec3(5, 0, 0));
    EXPECT_EQ(path.points[2].point, glm::vec3(10, 0, 0));

    // The points now lie at x = 0, 5, 10 and 15. Removing index 2 takes out the 10, the 15 moves
    // down into its place and the selection steps back to 1.
    path.editingPointIdx = 2;
    path.RemoveSelectedPoint();
    ASSERT_EQ(path.points.size(), 3u);
    EXPECT_EQ(path.editingPointIdx, 1);
    EXPECT_EQ(path.points[2].point, glm::vec3(15, 0, 0));

    LogCapture log;
    // With three points, index 7 is out of range for both calls, and each logs one error.
    path.editingPointIdx = 7;
    path.AddPointSelected();
    path.RemoveSelectedPoint();
    EXPECT_EQ(path.points.size(), 3u) << "a selection outside the points changes nothing";
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(TrajectoryTest, AppendPlacesTheOtherOriginOnTheLastPoint) {
    path.points = {Point({0, 0, 0}, {0, 0, -1}, {0, 0, 1}), Point({10, 0, 0}, {8, 0, 0}, {12, 0, 0}, 1.f)};
    GameObject* otherObject = GameObject::Create("Other", world.sectionObject->transform());
    Trajectory* other = otherObject->AddComponent<Trajectory>();
    // The other's first point is placed nowhere: its position (99, 9, 99) and in-handle are
    // dropped, and only its out-handle is used, moved by the joint at (10, 0, 0) to become the
    // joint's new out-handle. The joint keeps its own in-handle and addHeight. The remaining
    // points are moved by the same offset, so (5, 0, 5) becomes (15, 0, 5).
    other->points = {Point({99, 9, 99}, {98, 0, 0}, {0, 0, 3}), Point({5, 0, 5}, {5, 0, 3}, {5, 0, 7}, 2.f)};
    path.Append(*other);
    ASSERT_EQ(path.points.size(), 3u);
    EXPECT_EQ(path.points[1], Point({10, 0, 0}, {8, 0, 0}, {10, 0, 3}, 1.f));
    EXPECT_EQ(path.points[2], Point({15, 0, 5}, {15, 0, 3}, {15, 0, 7}, 2.f));

    // Only the points present before the call may be appended, though the list grows meanwhile: 3
    // + 2 = 5. The last is (15, 0, 5) moved by the joint, again (15, 0, 5), which gives (30, 0,
    // 10).
    path.Append(path);  // a trajectory may be appended to itself
    ASSERT_EQ(path.points.size(), 5u);
    EXPECT_EQ(path.points[4].point, glm::vec3(30, 0, 10));
}

}  // namespace
}  // namespace lapline
