#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace lapline {

// A ball of `radius` around `center`; a non-uniform object scale uses its largest axis.
class SphereCollider : public Collider {
    LAPLINE_COMPONENT(SphereCollider, Collider)
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    void Fields(FieldVisitor& v) override;
    bool Describe(Shape& out) const override;
};

}  // namespace lapline
