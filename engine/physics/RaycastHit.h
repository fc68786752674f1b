#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace lapline {

class Collider;
class Rigidbody;
class Transform;

// The closest hit of a ray cast. `triangleIndex` counts over a mesh collider's triangles in
// submesh order (-1 on other colliders); `transform` is the rigid body's when the collider has
// one, else the collider's own.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    int triangleIndex = -1;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<Transform> transform;
};

}  // namespace lapline
