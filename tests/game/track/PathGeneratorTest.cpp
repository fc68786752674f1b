/*
 * Checks how a track's curves are sampled into a waypoint list, shifted sideways by random
 * offsets, optionally smoothed, and cleared of backward steps. Generate overwrites the generator's
 * waypoints on each call, so tests copy the list before generating again for comparison. The
 * fixture's track is a circular loop of four curves, which at the default step gives six samples
 * per curve and 24 waypoints. Tests with random offsets seed the engine's random source first to
 * be repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/track/Bezier.h"
#include "game/track/Chaikin.h"
#include "game/track/PathGenerator.h"
#include "game/track/TrackTestWorld.h"

namespace lapline {
namespace {

using tracktest::TrackTestWorld;

class PathGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.trajectory->points = tracktest::CircleLoop(100.f);
        generator = world.sectionObject->AddComponent<PathGenerator>();
    }
    // The curve point of curve c at parameter s, without offset.
    glm::vec3 CurvePoint(int c, float s) const {
        // Dereferences the curve directly, so c must be below GetCurvesCount().
        return Bezier::CalculateCubicBezierPoint(s, *world.trajectory->GetCurveIndex(c));
    }

    TrackTestWorld world;
    PathGenerator* generator = nullptr;
};

TEST_F(PathGeneratorTest, StepsThatDivideOneKeepTheCurveEndsAndOthersLeaveThemOut) {
    struct Case { float dt; std::vector<float> params; };
    const Case cases[] = {
        {0.2f, {0.f, 0.2f, 0.4f, 0.6f, 0.8f, 1.f}},
        {0.3f, {0.f, 0.3f, 0.6f, 0.9f}},
    };
    const int curves = world.trajectory->GetCurvesCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        generator->pathGenerationDt = c.dt;
        // A zero range removes the random shift, which leaves the bare curve points. The step 0.3
        // stops at 0.9, as the next sum, 1.2, lies past the end; each curve starts again at 0.
        generator->Generate(*world.trajectory, {0.f, 0.f}, false, false);
        const std::size_t per = c.params.size();
        ASSERT_EQ(generator->waypoints.size(), per * curves);
        for (int curve = 0; curve < curves; ++curve)
            for (std::size_t k = 0; k < per; ++k) {
                const glm::vec3 expected = CurvePoint(curve, c.params[k]);
                const glm::vec3 got = generator->waypoints[curve * per + k];
                EXPECT_NEAR(glm::distance(got, expected), 0.f, 1e-3f) << "curve " << curve << " sample " << k;
            }
    }
    // With 0.2 the running sum reaches exactly 1: a curve's end and the next curve's start both appear.
    generator->pathGenerationDt = 0.2f;
    // Has to run again because the loop left the path of step 0.3 behind. With six samples per
    // curve, index 5 ends curve 0 and index 6 starts curve 1.
    generator->Generate(*world.trajectory, {0.f, 0.f}, false, false);
    EXPECT_EQ(generator->waypoints[5], world.trajectory->GetCurveIndex(0)->end);
    EXPECT_EQ(generator->waypoints[6], world.trajectory->GetCurveIndex(1)->start);
}

TEST_F(PathGeneratorTest, UnsmoothedPathIsTheWaypointListItselfAndSmoothedIsChaikinOpen) {
    generator->smoothPathDef.ratio = 0.25f;
    generator->smoothPathDef.iterations = 2;
    // The third argument asks for a separate offset per curve, the fourth for smoothing.
    generator->Generate(*world.trajectory, {0.f, 0.f}, false, true);
    EXPECT_NE(&generator->waypoints_smoothed(), &generator->waypoints);
    EXPECT_EQ(generator->waypoints_smoothed(), Chaikin::Open(generator->waypoints, generator->smoothPathDef));

    // Generating without smoothing must also drop the earlier smoothed result. The addresses are
    // compared because equal contents alone could not tell a shared list from a copy.
    generator->Generate(*world.trajectory, {0.f, 0.f}, false, false);
    EXPECT_EQ(&generator->waypoints_smoothed(), &generator->waypoints);
    generator->waypoints.push_back({1, 2, 3});
    EXPECT_EQ(generator->waypoints_smoothed().back(), glm::vec3(1, 2, 3)) << "one list, not a copy";
}

TEST_F(PathGeneratorTest, OffsetRangesWithoutWidthGiveNoOffset) {
    // A range of (5, 5) means no shift at all, not a fixed shift of 5.
    for (glm::vec2 range : {glm::vec2(0, 0), glm::vec2(5, 5)}) {
        SCOPED_TRACE(range.x);
        for (bool each : {false, true}) {
            generator->Generate(*world.trajectory, range, each, false);
            ASSERT_EQ(generator->waypoints.size(), 24u);
            EXPECT_EQ(generator->waypoints[0], CurvePoint(0, 0.f));
            // Index 13 is 2 × 6 + 1, the second sample of curve 2, at parameter 0.2.
            EXPECT_EQ(generator->waypoints[13], CurvePoint(2, 0.2f));
        }
    }
}

// The shift of each waypoint from the unshifted path.
std::vector<glm::vec3> Shifts(const std::vector<glm::vec3>& shifted, const std::vector<glm::vec3>& base) {
    std::vector<glm::vec3> out;
    // Pairs points by index, which is meaningful only when both paths come from the same track
    // with the same step; stops at the shorter list.
    for (std::size_t i = 0; i < shifted.size() && i < base.size(); ++i) out.push_back(shifted[i] - base[i]);
    return out;
}

TEST_F(PathGeneratorTest, OneHorizontalOffsetPerPathOrPerCurveWithinTheRange) {
    generator->Generate(*world.trajectory, {0.f, 0.f}, false, false);
    // A copy, since the next Generate replaces the list.
    const std::vector<glm::vec3> base = generator->waypoints;
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        generator->Generate(*world.trajectory, {2.f, 6.f}, false, false);
        const auto shared = Shifts(generator->waypoints, base);
        ASSERT_EQ(shared.size(), base.size());
        // One draw for the whole path: the shifts must agree with the first, within the rounding
        // of the subtraction.
        for (const glm::vec3& s : shared) EXPECT_NEAR(glm::distance(s, shared[0]), 0.f, 1e-3f);
        EXPECT_EQ(shared[0].y, 0.f);
        // The range bounds the length of the shift, not its single coordinates; the small slack
        // absorbs float rounding.
        EXPECT_GE(glm::length(shared[0]), 2.f - 1e-4f);
        EXPECT_LE(glm::length(shared[0]), 6.f + 1e-4f);

        generator->Generate(*world.trajectory, {2.f, 6.f}, true, false);
        const auto each = Shifts(generator->waypoints, base);
        for (int curve = 0; curve < 4; ++curve) {
            // Six samples per curve, so this is the curve's first; its other five must share the
            // same shift.
            const glm::vec3 first = each[curve * 6];
            for (int k = 1; k < 6; ++k) EXPECT_NEAR(glm::distance(each[curve * 6 + k], first), 0.f, 1e-3f);
            EXPECT_GE(glm::length(first), 2.f - 1e-4f);
            EXPECT_LE(glm::length(first), 6.f + 1e-4f);
        }
        EXPECT_GT(glm::distance(each[0], each[6]), 1e-3f) << "each curve draws its own offset";
    }
}

// A computer car's line, a new offset per curve: raw, a curve's first samples can lie behind the
// end of the curve before (the car would turn back); without the backward steps, every step of
// the loop, its closing step included, goes forward along the track, and only such points are
// left out.
TEST_F(PathGeneratorTest, LinesAcrossCurveJoinsNeverStepBackwards) {
    world.trajectory->points = tracktest::CircleLoop(100.f);
    generator->pathGenerationDt = 0.1f;
    const std::vector<glm::vec3> centre = generator->CentreSamples(*world.trajectory);
    generator->Generate(*world.trajectory, {0.f, 0.f}, false, false);
    // The centre samples match an unshifted path point for point, so one index can be used for
    // both below.
    ASSERT_EQ(centre, generator->waypoints);
    const std::size_t n = centre.size();
    // The track's direction at sample i: the circle's tangent there, the way the centre runs.
    const float sense = glm::cross(centre[0], centre[1]).y > 0.f ? 1.f : -1.f;
    auto along = [&](std::size_t i) {
        return glm::normalize(glm::cross(glm::vec3(0.f, sense, 0.f), glm::vec3(centre[i].x, 0.f, centre[i].z)));
    };
    int rawBackward = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        generator->Generate(*world.trajectory, {5.f, 30.f}, true, false);
        const std::vector<glm::vec3> raw = generator->waypoints;
        ASSERT_EQ(raw.size(), n);
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (glm::dot(raw[i + 1] - raw[i], along(i + 1)) < -1e-3f) ++rawBackward;
        const std::vector<glm::vec3> line = PathGenerator::WithoutBackwardSteps(raw, centre);
        // At least three quarters must survive, or a filter that throws away nearly everything
        // could pass the checks that follow.
        ASSERT_GE(line.size(), n * 3 / 4);
        std::vector<std::size_t> index;
        for (const glm::vec3& p : line) {
            // Exact comparison works because kept points are unchanged copies. The position found
            // gives the centre sample, and so the direction, that belongs to each.
            const auto it = std::find(raw.begin(), raw.end(), p);
            ASSERT_NE(it, raw.end()) << "only points of the raw line are kept";
            index.push_back(static_cast<std::size_t>(it - raw.begin()));
        }
        for (std::size_t k = 0; k < line.size(); ++k) {
            // The modulo brings in the closing step from the last point to the first. A repeated
            // point would give a product of 0 and fail the strict comparison.
            const std::size_t next = (k + 1) % line.size();
            EXPECT_GT(glm::dot(line[next] - line[k], along(index[next])), 0.f) << "step " << k << " of " << line.size();
            // On the closing step next is 0 and the index falls back to the start, so the order is
            // not compared there.
            if (next) {
                EXPECT_GT(index[next], index[k]) << "the line keeps its order";
            }
        }
    }
    // Without a backward step in the raw lines of these 40 seeds, the checks above would prove
    // nothing about removing them.
    EXPECT_GT(rawBackward, 0) << "the raw lines show the fault this guards against";
}

TEST_F(PathGeneratorTest, OffsetsComeFromTheEngineRandomSource) {
    Random::InitState(42);
    generator->Generate(*world.trajectory, {2.f, 6.f}, true, false);
    const std::vector<glm::vec3> first = generator->waypoints;
    // Generating uses up draws, so the source must be seeded again before the repeat. Seed 43 then
    // shows that the result really depends on the seed.
    Random::InitState(42);
    generator->Generate(*world.trajectory, {2.f, 6.f}, true, false);
    EXPECT_EQ(generator->waypoints, first);
    Random::InitState(43);
    generator->Generate(*world.trajectory, {2.f, 6.f}, true, false);
    EXPECT_NE(generator->waypoints, first);
}

TEST_F(PathGeneratorTest, AStepThatDoesNotAdvanceIsAnErrorAndLeavesAnEmptyPath) {
    // Fills both lists first, so finding them empty afterwards shows that the old path was
    // cleared. A step of 0 or less would never bring the parameter to 1.
    generator->Generate(*world.trajectory, {0.f, 0.f}, false, true);
    ASSERT_FALSE(generator->waypoints.empty());
    for (float dt : {0.f, -0.1f}) {
        generator->pathGenerationDt = dt;
        // Created anew for each step, so the count of one error belongs to a single call.
        LogCapture log;
        generator->Generate(*world.trajectory, {0.f, 0.f}, false, true);
        EXPECT_TRUE(generator->waypoints.empty());
        EXPECT_TRUE(generator->waypoints_smoothed().empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(PathGeneratorTest, EditorGenerationUsesTheOwnTrajectorySmoothed) {
    generator->GenerateForEditor({0.f, 0.f}, true);
    EXPECT_EQ(generator->waypoints.size(), 24u);
    EXPECT_NE(&generator->waypoints_smoothed(), &generator->waypoints);
    // Open smoothing keeps the first point, so both lists must start alike although they are
    // separate.
    EXPECT_EQ(generator->waypoints_smoothed().front(), generator->waypoints.front());
}

}  // namespace
}  // namespace lapline
