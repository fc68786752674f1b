#pragma once
#include <cassert>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/CoreBehaviour.h"
#include "game/track/Bezier.h"
#include "game/track/TrajectoryPoint.h"

namespace lapline {

// The spline of a section's track: authored points with in- and out-handles in the object's local
// space, joined pairwise into cubic curves (curve i runs from points[i] through its out-handle and
// points[i + 1]'s in-handle to points[i + 1]). Curves are handed out in world space through the
// object's full transform, so a mirrored section mirrors its track. The rest are authoring aids.
class Trajectory : public CoreBehaviour {
    LAPLINE_COMPONENT(Trajectory, CoreBehaviour)
public:
    // Samples in the constant-speed table of the first curve.
    static constexpr int controlPointCount = 20;

    float buttonHandleSize = 3.f;
    std::vector<TrajectoryPoint> points;
    // Cached sample table of the first curve, in world space (run time only).
    std::optional<Bezier::BezierCurvePointsDef> controlPoints;
    int editingPointIdx = 0;

    void Fields(FieldVisitor& v) override;

    // Run time.
    int GetCurvesCount() const { return static_cast<int>(points.size()) - 1; }
    // Curve i in world space; none, with the error "Invalid curve index" logged, when i is not
    // between 0 and the number of points minus 2.
    std::optional<Bezier::BezierCurve> GetCurveIndex(int i) const;
    // points[i] as stored, in local space; i must be a point index.
    const TrajectoryPoint& GetMainPointForCurveIndex(int i) const {
        assert(i >= 0 && i < static_cast<int>(points.size()));
        return points[static_cast<std::size_t>(i)];
    }
    // Rebuilds the table of the first curve (in the current world placement); without a curve the
    // error is logged and the old table stays.
    void RegenerateControlPoints();
    // The cached table, built first when there is none; none when there is no curve.
    const std::optional<Bezier::BezierCurvePointsDef>& ControlPoints();
    // The point at fraction t of the first curve's arc length (zero without a curve).
    glm::vec3 GetConstantSpeedPositionAtTime(float t);
    void Setup() { RegenerateControlPoints(); }

    // Authoring.
    // Lines up the handles of the first and last points with the ground's transition angle,
    // flattens every point onto y = 0 and makes each inner point's handles collinear.
    void ApplyConstraints();
    void MatchTangeantSelected();
    // Selects the last point, then AddPointSelected().
    void AddPoint();
    // Inserts after the selection a copy of it moved 5 along x, and selects it.
    void AddPointSelected();
    // With at least 3 points, removes the selection and selects the point before it.
    void RemoveSelectedPoint();
    // Joins other's points after this trajectory's last point, other's origin on that point.
    void Append(const Trajectory& other);

private:
    // The handles of `point` put on one line through it, tilted about x by the ground's
    // transitionAngleConstraint; unchanged when there are no definitions.
    TrajectoryPoint ConstraintTranstionTangeant(const TrajectoryPoint& point);
    bool SelectionValid() const;
};

}  // namespace lapline
