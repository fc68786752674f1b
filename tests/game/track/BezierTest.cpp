#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "game/track/Bezier.h"

namespace lapline {
namespace {

using Curve = Bezier::BezierCurve;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const Curve kStraight{{0, 0, 0}, {10.f / 3.f, 0, 0}, {20.f / 3.f, 0, 0}, {10, 0, 0}};
// A bend whose parameter runs far from its arc length.
const Curve kBend{{0, 0, 0}, {0, 0, 6}, {4, 0, 10}, {20, 0, 10}};

TEST(BezierTest, EvaluatesEndPointsAndTheCubicBlend) {
    EXPECT_EQ(Bezier::CalculateCubicBezierPoint(0.f, kBend), kBend.start);
    EXPECT_EQ(Bezier::CalculateCubicBezierPoint(1.f, kBend), kBend.end);
    // 1/8 start + 3/8 both inner points + 1/8 end.
    ExpectNear(Bezier::CalculateCubicBezierPoint(0.5f, kBend), {4.f, 0.f, 7.25f}, 1e-5f);
    // The parameter is not clamped.
    ExpectNear(Bezier::CalculateCubicBezierPoint(2.f, kStraight), {20.f, 0.f, 0.f}, 1e-4f);
}

TEST(BezierTest, TwoSamplesOfAStraightCurveGiveItsLengthAndItsMiddle) {
    const auto def = Bezier::GenerateBezierPoints(2, kStraight);
    ASSERT_EQ(def.points.size(), 2u);
    EXPECT_FLOAT_EQ(def.totalLength, 10.f);
    ExpectNear(Bezier::CalculateBezierConstantSpeedPoint(0.5f, def), {5.f, 0.f, 0.f}, 1e-5f);
}

TEST(BezierTest, SampleTableStartsAtZeroAndAccumulatesThePolylineLength) {
    const auto def = Bezier::GenerateBezierPoints(20, kBend);
    ASSERT_EQ(def.points.size(), 20u);
    EXPECT_EQ(def.points.front().t, 0.f);
    EXPECT_EQ(def.points.front().distFromStart, 0.f);
    EXPECT_EQ(def.points.front().point, kBend.start);
    EXPECT_NEAR(def.points.back().t, 1.f, 1e-5f);
    for (std::size_t i = 1; i < def.points.size(); ++i) {
        const auto& prev = def.points[i - 1];
        const auto& cur = def.points[i];
        EXPECT_NEAR(cur.t - prev.t, 1.f / 19.f, 1e-5f);
        EXPECT_NEAR(cur.distFromStart - prev.distFromStart, glm::distance(prev.point, cur.point), 1e-4f);
        ExpectNear(cur.point, Bezier::CalculateCubicBezierPoint(cur.t, kBend), 1e-5f);
    }
    EXPECT_EQ(def.totalLength, def.points.back().distFromStart);
    EXPECT_EQ(def.linkedCurve.endTangeant, kBend.endTangeant);
}

TEST(BezierTest, TooFewSamplesWarnAndFallBackToTwo) {
    for (int n : {1, 0, -4}) {
        SCOPED_TRACE(n);
        LogCapture log;
        const auto def = Bezier::GenerateBezierPoints(n, kBend);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].text, "GenerateBezierPoints should be called with  numberOfPoints > 2");
        ASSERT_EQ(def.points.size(), 2u);
        EXPECT_EQ(def.points[0].t, 0.f);
        EXPECT_EQ(def.points[1].t, 1.f);
        EXPECT_EQ(def.points[1].point, kBend.end);
    }
    LogCapture log;
    Bezier::GenerateBezierPoints(2, kBend);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(BezierTest, ConstantSpeedPointsAreEvenlySpacedAlongTheArc) {
    const auto def = Bezier::GenerateBezierPoints(400, kBend);
    const auto fine = Bezier::GenerateBezierPoints(4000, kBend);
    // The arc length from the start to a point, measured on a much finer table.
    auto arcLengthTo = [&](const glm::vec3& p) {
        float best = 1e9f, length = 0.f;
        for (const auto& s : fine.points) {
            if (glm::distance(s.point, p) < best) { best = glm::distance(s.point, p); length = s.distFromStart; }
        }
        return length;
    };
    for (float f : {0.1f, 0.25f, 0.5f, 0.8f, 0.95f}) {
        SCOPED_TRACE(f);
        const glm::vec3 p = Bezier::CalculateBezierConstantSpeedPoint(f, def);
        EXPECT_NEAR(arcLengthTo(p), f * fine.totalLength, 0.05f);
    }
    // Parameter 0.5 is well away from half the length on this bend.
    EXPECT_GT(glm::distance(Bezier::CalculateBezierConstantSpeedPoint(0.5f, def),
                            Bezier::CalculateCubicBezierPoint(0.5f, kBend)), 1.f);
}

TEST(BezierTest, ConstantSpeedPointIsOnTheCurveNotOnTheSampledPolyline) {
    const auto def = Bezier::GenerateBezierPoints(3, kBend);
    // Halfway along the first chord: parameter halfway between the samples 0 and 0.5.
    const float f = 0.5f * def.points[1].distFromStart / def.totalLength;
    const glm::vec3 p = Bezier::CalculateBezierConstantSpeedPoint(f, def);
    ExpectNear(p, Bezier::CalculateCubicBezierPoint(0.25f, kBend), 1e-4f);
    EXPECT_GT(glm::distance(p, 0.5f * (def.points[0].point + def.points[1].point)), 0.5f);
}

TEST(BezierTest, FractionsOutsideTheOpenIntervalReturnTheTableEnds) {
    auto def = Bezier::GenerateBezierPoints(7, kBend);
    // Marked ends prove the answer comes from the table, not from re-evaluating the curve.
    def.points.front().point = {-1, -1, -1};
    def.points.back().point = {42, 42, 42};
    EXPECT_EQ(Bezier::CalculateBezierConstantSpeedPoint(0.f, def), glm::vec3(-1, -1, -1));
    EXPECT_EQ(Bezier::CalculateBezierConstantSpeedPoint(-3.f, def), glm::vec3(-1, -1, -1));
    EXPECT_EQ(Bezier::CalculateBezierConstantSpeedPoint(1.f, def), glm::vec3(42, 42, 42));
    EXPECT_EQ(Bezier::CalculateBezierConstantSpeedPoint(7.f, def), glm::vec3(42, 42, 42));
}

TEST(BezierTest, DegenerateTables) {
    EXPECT_EQ(Bezier::CalculateBezierConstantSpeedPoint(0.5f, Bezier::BezierCurvePointsDef{}), glm::vec3(0.f));

    // A curve that is a single point away from the origin. Sampled at its two ends the table has
    // no length at all, and every fraction is that point (the origin is a point it never visits).
    const glm::vec3 p{3, -2, 7};
    const Curve point{p, p, p, p};
    const auto ends = Bezier::GenerateBezierPoints(2, point);
    EXPECT_EQ(ends.totalLength, 0.f);
    for (float f : {0.f, 1e-6f, 0.5f, 0.999f, 1.f}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Bezier::CalculateBezierConstantSpeedPoint(f, ends), p);
    }
    // Inner samples carry rounding of the blend: a length of a few ulps, points still at p.
    const auto sampled = Bezier::GenerateBezierPoints(20, point);
    EXPECT_LT(sampled.totalLength, 1e-4f);
    for (float f : {1e-6f, 0.5f, 0.999f}) {
        SCOPED_TRACE(f);
        ExpectNear(Bezier::CalculateBezierConstantSpeedPoint(f, sampled), p, 1e-5f);
    }
}

}  // namespace
}  // namespace lapline
