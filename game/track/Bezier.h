#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace lapline {

// Cubic Bezier curves in 3D: evaluation, sampling into an arc-length table, and constant-speed
// lookup through that table. Single precision throughout.
class Bezier {
public:
    // One cubic segment. The tangeant points are positions (inner control points), not directions.
    struct BezierCurve {
        BezierCurve() = default;
        BezierCurve(const glm::vec3& start, const glm::vec3& startTangeant,
                    const glm::vec3& endTangeant, const glm::vec3& end)
            : start(start), startTangeant(startTangeant), endTangeant(endTangeant), end(end) {}

        glm::vec3 start{0.f};
        glm::vec3 startTangeant{0.f};
        glm::vec3 endTangeant{0.f};
        glm::vec3 end{0.f};
    };

    // One sample of a curve: its point, parameter and polyline length from the first sample.
    struct BezierControlPoint {
        glm::vec3 point{0.f};
        float t = 0.f;
        float distFromStart = 0.f;
    };

    // The sample table of one curve, in increasing t.
    struct BezierCurvePointsDef {
        std::vector<BezierControlPoint> points;
        float totalLength = 0.f;
        BezierCurve linkedCurve;
    };

    // The curve point at parameter t (not clamped).
    static glm::vec3 CalculateCubicBezierPoint(float t, const BezierCurve& curve);

    // Samples the curve at numberOfPoints evenly spaced parameters from 0 to 1 (at least 2).
    static BezierCurvePointsDef GenerateBezierPoints(int numberOfPoints, const BezierCurve& curve);

    // The exact curve point at fraction t in [0, 1] of the table's length.
    static glm::vec3 CalculateBezierConstantSpeedPoint(float t, const BezierCurvePointsDef& pointsDef);
};

}  // namespace lapline
