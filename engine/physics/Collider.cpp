/*
 * Ties a collider's enabled state to its registration with the physics system, and looks up its
 * body, layer and bounds on request.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace lapline {

void Collider::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("isTrigger", isTrigger);
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

int Collider::layer() const { return gameObject()->layer(); }

Bounds Collider::bounds() const {
    Bounds b;
    if (PhysicsSystem* s = PhysicsSystem::Current(); s && s->ShapeBounds(*this, b)) return b;
    // Reached without a current system or when it reports no bounds for this collider.
    b.center = transform()->position();
    return b;
}

void Collider::OnEnable() {
    // The flag pairs each Register with one Unregister, even when OnDisable is followed by the
    // destructor.
    if (registered_) return;
    registered_ = true;
    PhysicsSystem::Register(this);
}

void Collider::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    PhysicsSystem::Unregister(this);
}

// Normally OnDisable has already run; never leave a dangling registration.
Collider::~Collider() { Collider::OnDisable(); }

}  // namespace lapline
