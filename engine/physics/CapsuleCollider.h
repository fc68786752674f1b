#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace lapline {

// A capsule of `radius` and total `height` (caps included) along the object's axis `direction`
// (0 x, 1 y, 2 z), centred at `center`. The height scales with that axis, the radius with the
// larger of the other two.
class CapsuleCollider : public Collider {
    LAPLINE_COMPONENT(CapsuleCollider, Collider)
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void Fields(FieldVisitor& v) override;
    bool Describe(Shape& out) const override;

private:
    mutable bool warnedDirection_ = false;
};

}  // namespace lapline
