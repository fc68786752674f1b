/*
 * Passes velocity, pose and force calls on a rigid body component to its body in the current
 * physics system, and falls back to the component's own state while there is no such body. Calls
 * first ask Body() for a handle; without one, velocities collect in the pending fields, and poses
 * are read from and written to the transform. OnEnable and OnDisable switch the registration that
 * Body() depends on.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(Rigidbody)

namespace {
PhysicsForceMode ToWorld(ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: return PhysicsForceMode::Force;
        case ForceMode::Acceleration: return PhysicsForceMode::Acceleration;
        case ForceMode::Impulse: return PhysicsForceMode::Impulse;
        case ForceMode::VelocityChange: return PhysicsForceMode::VelocityChange;
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return PhysicsForceMode::Force;
}
}  // namespace

void Rigidbody::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    v("constraints", constraints);
}

PhysicsBodyId Rigidbody::Body() const {
    PhysicsSystem* system = PhysicsSystem::Current();
    // An unregistered component gets an unset handle, which sends its callers down their fallback
    // branches.
    if (!system || !registered_) return {};
    return system->BodyOf(*this);
}

glm::vec3 Rigidbody::velocity() const {
    const PhysicsBodyId body = Body();
    return body.IsSet() ? PhysicsSystem::Current()->world().GetLinearVelocity(body) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    const PhysicsBodyId body = Body();
    if (body.IsSet()) PhysicsSystem::Current()->world().SetLinearVelocity(body, v);
    else pendingVelocity_ = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
    const PhysicsBodyId body = Body();
    return body.IsSet() ? PhysicsSystem::Current()->world().GetAngularVelocity(body) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    const PhysicsBodyId body = Body();
    if (body.IsSet()) PhysicsSystem::Current()->world().SetAngularVelocity(body, w);
    else pendingAngularVelocity_ = w;
}

glm::vec3 Rigidbody::position() const {
    const PhysicsBodyId body = Body();
    return body.IsSet() ? PhysicsSystem::Current()->world().GetPosition(body) : transform()->position();
}

glm::quat Rigidbody::rotation() const {
    const PhysicsBodyId body = Body();
    return body.IsSet() ? PhysicsSystem::Current()->world().GetRotation(body) : transform()->rotation();
}

// A keep flag marks the half of the pose to leave alone, and the argument passed for that half is
// ignored. SetPosition, for example, passes an empty quaternion with keepRotation true, so the
// current rotation is written back.
void Rigidbody::Place(const glm::vec3& p, const glm::quat& q, bool keepPosition, bool keepRotation) {
    const PhysicsBodyId body = Body();
    if (!body.IsSet()) {
        Transform* t = transform();
        t->SetPositionAndRotation(keepPosition ? t->position() : p, keepRotation ? t->rotation() : q);
        return;
    }
    // The object follows at once, so that code reading the transform sees the new pose.
    PhysicsSystem* system = PhysicsSystem::Current();
    const PhysicsWorld& world = system->world();
    system->PlaceBody(*this, keepPosition ? world.GetPosition(body) : p, keepRotation ? world.GetRotation(body) : q);
}

void Rigidbody::SetPosition(const glm::vec3& p) { Place(p, {}, false, true); }
void Rigidbody::SetRotation(const glm::quat& q) { Place({}, q, true, false); }
void Rigidbody::MovePosition(const glm::vec3& p) { Place(p, {}, false, true); }
void Rigidbody::MoveRotation(const glm::quat& q) { Place({}, q, true, false); }

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    const PhysicsBodyId body = Body();
    if (body.IsSet()) {
        PhysicsSystem::Current()->world().AddForce(body, force, ToWorld(mode));
    } else if (mode == ForceMode::VelocityChange) {
        pendingVelocity_ += force;
    } else if (mode == ForceMode::Impulse && mass > 0.0f) {
        // An impulse of 10 on a mass of 2 adds 5 to the velocity; the mass test avoids dividing by
        // zero. Force and Acceleration act over a step, so without a body they are dropped.
        pendingVelocity_ += force / mass;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    const PhysicsBodyId body = Body();
    if (body.IsSet()) PhysicsSystem::Current()->world().AddTorque(body, torque, ToWorld(mode));
}

void Rigidbody::OnEnable() {
    if (registered_) return;
    // Set before Register, so that a Body() call made during registration would already pass its
    // test.
    registered_ = true;
    PhysicsSystem::Register(this);
}

void Rigidbody::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    PhysicsSystem::Unregister(this);
}

// Virtual calls no longer reach derived overrides here, and the qualified name shows it. After an
// earlier OnDisable this does nothing.
Rigidbody::~Rigidbody() { Rigidbody::OnDisable(); }

}  // namespace lapline
