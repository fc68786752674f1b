#pragma once
#include <glm/vec3.hpp>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// One point of a track spline with its two handles, all in the trajectory's local space.
struct TrajectoryPoint {
    glm::vec3 point{0.f};
    // Inner control point of the curve that ends here (a position, not a direction).
    glm::vec3 tangeantIn{0.f};
    // Inner control point of the curve that starts here.
    glm::vec3 tangeantOut{0.f};
    // Extra border height at this point, read by the mesh generator.
    float addHeight = 0.f;

    // How far from the trajectory's origin a point or handle may lie: a track of 200 km across is
    // far beyond any level, and the road's sampling stays meaningful in single precision.
    static constexpr float kMaxExtent = 100000.f;
    // How high a border may be raised.
    static constexpr float kMaxAddHeight = 1000.f;

    void Fields(FieldVisitor& v) {
        const glm::vec3 lo(-kMaxExtent), hi(kMaxExtent);
        v.Ranged("point", point, lo, hi);
        v.Ranged("tangeantIn", tangeantIn, lo, hi);
        v.Ranged("tangeantOut", tangeantOut, lo, hi);
        v.Ranged("addHeight", addHeight, -kMaxAddHeight, kMaxAddHeight);
    }

    bool operator==(const TrajectoryPoint&) const = default;
};

}  // namespace lapline
