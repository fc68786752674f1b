/*
 * Holds a track as points with in- and out-handles in the object's local space; each neighbouring
 * pair forms one cubic curve, which GetCurveIndex hands out in world space. Constant-speed lookup
 * covers the first curve only, through a table built on first use and then reused. The editing
 * methods change the point list in place, those for a single point through the index in
 * editingPointIdx, and Append joins another trajectory to the end.
 */
#include "game/track/Trajectory.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3Math.h"
#include "game/core/CoreDef.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(Trajectory)

void Trajectory::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("buttonHandleSize", buttonHandleSize);
    v("points", points);
    v("editingPointIdx", editingPointIdx);
    v.Method("ApplyConstraints", [this] { ApplyConstraints(); });
    v.Method("MatchTangeantSelected", [this] { MatchTangeantSelected(); });
    v.Method("AddPoint", [this] { AddPoint(); });
    v.Method("AddPointSelected", [this] { AddPointSelected(); });
    v.Method("RemoveSelectedPoint", [this] { RemoveSelectedPoint(); });
}

std::optional<Bezier::BezierCurve> Trajectory::GetCurveIndex(int i) const {
    // Four points make three curves, 0 to 2. The size is cast to int before the subtraction, as an
    // unsigned size below 2 would wrap to a huge limit.
    if (i < 0 || i > static_cast<int>(points.size()) - 2) {
        Log::Error("Invalid curve index");
        return std::nullopt;
    }
    const Transform& t = *transform();
    const TrajectoryPoint& a = points[i];
    const TrajectoryPoint& b = points[i + 1];
    return Bezier::BezierCurve(t.TransformPoint(a.point), t.TransformPoint(a.tangeantOut),
                               t.TransformPoint(b.tangeantIn), t.TransformPoint(b.point));
}

void Trajectory::RegenerateControlPoints() {
    const auto curve = GetCurveIndex(0);
    if (!curve) return;
    controlPoints = Bezier::GenerateBezierPoints(controlPointCount, *curve);
}

const std::optional<Bezier::BezierCurvePointsDef>& Trajectory::ControlPoints() {
    if (!controlPoints) RegenerateControlPoints();
    return controlPoints;
}

glm::vec3 Trajectory::GetConstantSpeedPositionAtTime(float t) {
    const auto& table = ControlPoints();
    // There is no table when the list has fewer than two points, hence no first curve; the result
    // is then the world origin.
    if (!table) return glm::vec3(0.f);
    return Bezier::CalculateBezierConstantSpeedPoint(t, *table);
}

// Lays both handles on one line through the point, tilted by the configured angle, each keeping
// its y–z distance. At 30 degrees the direction is about (0, -0.5, 0.87): an out-handle 4 away
// lands 2 below and 3.46 ahead, an in-handle 4 away 2 above and 3.46 behind. Without a CoreDef the
// point comes back unchanged.
TrajectoryPoint Trajectory::ConstraintTranstionTangeant(const TrajectoryPoint& point) {
    const lapline::CoreDef* def = CoreDef();
    if (!def) return point;
    const float a = def->groundDef.transitionAngleConstraint * Mathf::kDeg2Rad;
    // Forward (0, 0, 1) turned about x: a positive angle tilts the handles down ahead of the point.
    const glm::vec3 d(0.f, -std::sin(a), std::cos(a));
    // Only the handles' y–z offsets count: their x is taken as the point's.
    const glm::vec3 in(point.point.x, point.tangeantIn.y, point.tangeantIn.z);
    const glm::vec3 out(point.point.x, point.tangeantOut.y, point.tangeantOut.z);
    const float lIn = Vector3Math::Distance(point.point, in);
    const float lOut = Vector3Math::Distance(point.point, out);
    TrajectoryPoint result = point;
    result.tangeantIn = point.point - d * lIn;
    result.tangeantOut = point.point + d * lOut;
    return result;
}

void Trajectory::ApplyConstraints() {
    if (points.empty()) return;
    points.front() = ConstraintTranstionTangeant(points.front());
    if (points.size() >= 2) points.back() = ConstraintTranstionTangeant(points.back());
    for (std::size_t i = 0; i < points.size(); ++i) {
        TrajectoryPoint& p = points[i];
        p.point.y = 0.f;
        p.tangeantIn.y = 0.f;
        p.tangeantOut.y = 0.f;
        // No curve arrives at the first point, so its in-handle shapes nothing and does not steer
        // its out-handle.
        if (i == 0) continue;
        // The out-handle continues the line from the in-handle through the point, at its own length.
        const float length = Vector3Math::Distance(p.tangeantOut, p.point);
        // With the point at the origin, the in-handle at (0, 0, -2) and the out-handle at (3, 0,
        // 0), the out-handle becomes (0, 0, 3).
        p.tangeantOut = p.point + Vector3Math::Normalize(p.point - p.tangeantIn) * length;
    }
}

bool Trajectory::SelectionValid() const {
    if (editingPointIdx >= 0 && editingPointIdx < static_cast<int>(points.size())) return true;
    Log::Error("Trajectory " + name() + ": no point at the selected index " + std::to_string(editingPointIdx));
    return false;
}

void Trajectory::MatchTangeantSelected() {
    if (!SelectionValid()) return;
    points[editingPointIdx] = ConstraintTranstionTangeant(points[editingPointIdx]);
}

void Trajectory::AddPoint() {
    // Selecting the last point makes the copy land at the end. An empty list gives -1, which
    // SelectionValid rejects with an error.
    editingPointIdx = static_cast<int>(points.size()) - 1;
    AddPointSelected();
}

void Trajectory::AddPointSelected() {
    if (!SelectionValid()) return;
    // Held by value, because the insertion below may move the list's storage. The copy goes right
    // after its source and becomes the selection, so repeated calls build a row 5 units apart in
    // x.
    TrajectoryPoint copy = points[editingPointIdx];
    const glm::vec3 shift(5.f, 0.f, 0.f);
    copy.point += shift;
    copy.tangeantIn += shift;
    copy.tangeantOut += shift;
    points.insert(points.begin() + editingPointIdx + 1, copy);
    ++editingPointIdx;
}

void Trajectory::RemoveSelectedPoint() {
    // Two points are the fewest that form a curve, so the list is never cut below that here.
    if (points.size() < 3) return;
    if (!SelectionValid()) return;
    points.erase(points.begin() + editingPointIdx);
    // The first point has none before it: the new first point is selected.
    editingPointIdx = editingPointIdx > 0 ? editingPointIdx - 1 : 0;
}

void Trajectory::Append(const Trajectory& other) {
    if (points.empty() || other.points.empty()) {
        Log::Error("Trajectory " + name() + ": appending needs a point on each side");
        return;
    }
    // A copy, so that a trajectory can be appended to itself.
    const std::vector<TrajectoryPoint> source = other.points;
    const glm::vec3 j = points.back().point;
    // The source's first point merges into the last one here, handing over only its out-handle;
    // the rest follow shifted by that last point. Ending at z = 50 and appending points at z = 0
    // and 30 adds one point at 80. The source's first position is not subtracted, so a seamless
    // join needs it at its local origin.
    points.back().tangeantOut = source.front().tangeantOut + j;
    for (std::size_t k = 1; k < source.size(); ++k) {
        TrajectoryPoint p = source[k];
        p.point += j;
        p.tangeantIn += j;
        p.tangeantOut += j;
        points.push_back(p);
    }
}

}  // namespace lapline
