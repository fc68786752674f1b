#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace lapline {

class Collider;

// One point of a collision, seen from the object receiving it: the normal points from the other
// collider towards this one.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float separation = 0.0f;  // negative when penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

}  // namespace lapline
