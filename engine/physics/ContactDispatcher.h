#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

namespace lapline {

class Collider;
class Component;
class PhysicsSystem;
class Rigidbody;
struct Collision;

// Hands a step's contact events to the scene: each side's components (on the collider's object
// and, when different, its rigid body's object) get OnTriggerEnter / OnTriggerExit with the
// other collider, or OnCollisionEnter with a Collision describing the other side. Every lookup
// goes through handles, so a callback may destroy any object involved, even at once: whatever
// is gone is skipped.
class ContactDispatcher {
public:
    explicit ContactDispatcher(const PhysicsSystem& system) : system_(system) { receivers_.reserve(64); }

    void Dispatch(const PhysicsEvent& e);

private:
    void Send(Collider& self, Rigidbody* rb, Collider& other, PhysicsEventType type, const Collision* collision);

    const PhysicsSystem& system_;
    std::vector<Ref<Component>> receivers_;
};

}  // namespace lapline
