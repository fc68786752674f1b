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

    void Fields(FieldVisitor& v) {
        v("point", point);
        v("tangeantIn", tangeantIn);
        v("tangeantOut", tangeantOut);
        v("addHeight", addHeight);
    }

    bool operator==(const TrajectoryPoint&) const = default;
};

}  // namespace lapline
