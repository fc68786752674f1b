/*
 * Lists a sphere collider's centre and radius for field visitors and copies both, unscaled, into
 * the shape description, which always succeeds.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("center", center);
    v("radius", radius);
}

bool SphereCollider::Describe(Shape& out) const {
    out.type = PhysicsShapeType::Sphere;
    out.center = center;
    out.radius = radius;
    return true;
}

}  // namespace lapline
