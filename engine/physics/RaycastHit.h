#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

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

// What a caller's previous ray hit, for a caller that casts much the same ray again and again
// (a car looking down at the road every step). Raycast fills it in; while the collider it names
// is the only solid one on the ray's layers, the next ray asks that collider's mesh directly,
// starting from the triangle hit last, and finds what the ray through the world would; the
// mesh's triangles around the last ray are kept too, so that the next one needs no tree walk.
struct RaycastHint {
    Ref<Collider> collider;
    int triangleIndex = -1;
    PhysicsRayCache cache;
};

}  // namespace lapline
