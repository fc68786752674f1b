/*
 * Evaluates cubic curves and makes travel along them even by arc length. GenerateBezierPoints
 * samples a curve into a table of points, parameters and running polyline lengths;
 * CalculateBezierConstantSpeedPoint turns a fraction of that length back into a parameter and
 * evaluates the curve there. The table carries its own copy of the curve, so a lookup needs
 * nothing else.
 */
#include "game/track/Bezier.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace lapline {
namespace {
float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero; the lower end is taken instead.
    if (a == b) return 0.f;
    return std::clamp((v - a) / (b - a), 0.f, 1.f);
}
float Lerp(float a, float b, float f) { return a + (b - a) * std::clamp(f, 0.f, 1.f); }
}  // namespace

glm::vec3 Bezier::CalculateCubicBezierPoint(float t, const BezierCurve& curve) {
    const float u = 1.f - t;
    const float tt = t * t;
    const float uu = u * u;
    const float uuu = uu * u;
    const float ttt = tt * t;
    glm::vec3 p = uuu * curve.start;
    p += 3.f * uu * t * curve.startTangeant;
    p += 3.f * u * tt * curve.endTangeant;
    p += ttt * curve.end;
    return p;
}

Bezier::BezierCurvePointsDef Bezier::GenerateBezierPoints(int numberOfPoints, const BezierCurve& curve) {
    if (numberOfPoints <= 1) {
        Log::Warning("GenerateBezierPoints should be called with  numberOfPoints > 2");
        numberOfPoints = 2;
    }
    BezierCurvePointsDef def;
    def.points.reserve(static_cast<std::size_t>(numberOfPoints));
    // Points are one more than the gaps between them: 5 points step by 0.25. The minimum of 2
    // keeps the divisor above zero.
    const float step = 1.f / static_cast<float>(numberOfPoints - 1);
    float t = 0.f;
    float length = 0.f;
    for (int i = 0; i < numberOfPoints; ++i) {
        const glm::vec3 p = CalculateCubicBezierPoint(t, curve);
        if (i > 0) length += glm::distance(def.points.back().point, p);
        def.points.push_back({p, t, length});
        // A running sum, so the last parameter may differ from 1 by rounding.
        t += step;
    }
    def.totalLength = length;
    def.linkedCurve = curve;
    return def;
}

glm::vec3 Bezier::CalculateBezierConstantSpeedPoint(float t, const BezierCurvePointsDef& pointsDef) {
    const auto& points = pointsDef.points;
    if (points.empty()) return glm::vec3(0.f);
    if (t <= 0.f) return points.front().point;
    if (t >= 1.f) return points.back().point;

    const float target = pointsDef.totalLength * t;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const BezierControlPoint& prev = points[i - 1];
        const BezierControlPoint& cur = points[i];
        // The first sample beyond the target closes the bracket. With lengths 0, 4, 10 at
        // parameters 0, 0.5, 1 and t = 0.7, the target is 7, f is (7 - 4) / (10 - 4) = 0.5 and the
        // curve is evaluated at 0.75.
        if (cur.distFromStart > target) {
            const float f = InverseLerp(prev.distFromStart, cur.distFromStart, target);
            return CalculateCubicBezierPoint(Lerp(prev.t, cur.t, f), pointsDef.linkedCurve);
        }
    }
    // No sample lies beyond the target: the table has no length (every sample coincides).
    // Its end is then the point at every fraction, not the world origin.
    return points.back().point;
}

}  // namespace lapline
