/*
 * Exposes a box's centre and size to field visitors and copies both unchanged into a Shape,
 * without applying the object's scale.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("center", center);
    v("size", size);
}

bool BoxCollider::Describe(Shape& out) const {
    out.type = PhysicsShapeType::Box;
    out.center = center;
    out.size = size;
    return true;
}

}  // namespace lapline
