/*
 * Passes a capsule's fields to visitors and copies them into a Shape, replacing an axis index
 * outside 0 to 2.
 */
#include "engine/physics/CapsuleCollider.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("center", center);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
}

bool CapsuleCollider::Describe(Shape& out) const {
    out.type = PhysicsShapeType::Capsule;
    out.center = center;
    out.radius = radius;
    out.height = height;
    out.direction = direction;
    if (direction < 0 || direction > 2) {
        // Read every step: say it once, and use the y axis meanwhile.
        if (!warnedDirection_) {
            // Nothing here clears the flag, so after a warning about 3 a later 5 is replaced
            // silently.
            warnedDirection_ = true;
            Log::Warning("CapsuleCollider on " + name() + ": direction " + std::to_string(direction) +
                         " is not 0 (x), 1 (y) or 2 (z); using 1");
        }
        // Only the description is corrected: the field keeps its bad value and is tested again
        // next time.
        out.direction = 1;
    }
    return true;
}

}  // namespace lapline
