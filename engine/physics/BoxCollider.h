#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace lapline {

// A box of `size`, centred at `center`, in its object's space (scaled with the object).
class BoxCollider : public Collider {
    LAPLINE_COMPONENT(BoxCollider, Collider)
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    void Fields(FieldVisitor& v) override;
    bool Describe(Shape& out) const override;
};

}  // namespace lapline
