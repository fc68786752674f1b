#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/ContactPoint.h"

namespace lapline {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What OnCollisionEnter receives: the other collider, its rigid body (if any), the object hit
// (the rigid body's object when there is one, as mainstream engines report it), up to four
// contact points, and the other's linear velocity relative to the receiver's, taken before the
// step that found the contact.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
    glm::vec3 relativeVelocity{0.0f};
    int contactCount = 0;
    ContactPoint contacts[kMaxContacts];

    const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

}  // namespace lapline
