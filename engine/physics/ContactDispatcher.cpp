/*
 * Turns one physics event into callbacks on the components of both colliders involved. Dispatch
 * resolves the two colliders, describes a collision from each side if needed, then calls Send for
 * A and afterwards for B. Both calls share the receivers_ list, so the first walk must be over
 * before the second refills it.
 */
#include "engine/physics/ContactDispatcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace lapline {

void ContactDispatcher::Dispatch(const PhysicsEvent& e) {
    Collider* a = PhysicsSystem::Resolve(e.userDataA);
    Collider* b = PhysicsSystem::Resolve(e.userDataB);
    // If either side can no longer be resolved, neither side is told.
    if (!a || !b) return;
    // Held as handles because A's callbacks run before B's turn and may destroy a body; get() is
    // called afresh for each Send.
    const Ref<Rigidbody> rbA(system_.RigidbodyOf(*a));
    const Ref<Rigidbody> rbB(system_.RigidbodyOf(*b));
    // The first side's callbacks may destroy either side: look both up again for the second.
    auto secondSide = [&](const Collision* collision) {
        Collider* a2 = PhysicsSystem::Resolve(e.userDataA);
        Collider* b2 = PhysicsSystem::Resolve(e.userDataB);
        if (a2 && b2) Send(*b2, rbB.get(), *a2, e.type, collision);
    };
    if (e.type != PhysicsEventType::CollisionEnter) {
        Send(*a, rbA.get(), *b, e.type, nullptr);
        secondSide(nullptr);
        return;
    }
    // Each side sees the other: its collider, body and object, the other's velocity relative to
    // the receiver, and contact normals pointing from the other towards the receiver.
    auto describe = [&](Collision& out, Collider& self, Collider& other, Rigidbody* otherBody, float sign) {
        out.collider = Ref<Collider>(&other);
        out.rigidbody = Ref<Rigidbody>(otherBody);
        out.gameObject = Ref<GameObject>(otherBody ? otherBody->gameObject() : other.gameObject());
        out.transform = Ref<Transform>(otherBody ? otherBody->transform() : other.transform());
        // If A moves at +5 along x into a resting B, the event carries +5: A (sign 1) receives -5,
        // B's velocity as seen from A, and B (sign -1) receives +5.
        out.relativeVelocity = -sign * e.relativeVelocity;
        out.contactCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i) {
            out.contacts[i].point = e.points[i].point;
            out.contacts[i].normal = sign * e.points[i].normal;
            out.contacts[i].separation = e.points[i].separation;
            out.contacts[i].thisCollider = Ref<Collider>(&self);
            out.contacts[i].otherCollider = Ref<Collider>(&other);
        }
    };
    // Both views are filled in before any callback runs, since a and b may be gone once A's side
    // has been served.
    Collision forA, forB;
    describe(forA, *a, *b, rbB.get(), 1.0f);
    describe(forB, *b, *a, rbA.get(), -1.0f);
    Send(*a, rbA.get(), *b, e.type, &forA);
    secondSide(&forB);
}

void ContactDispatcher::Send(Collider& self, Rigidbody* rb, Collider& other, PhysicsEventType type,
                             const Collision* collision) {
    // A snapshot of handles: the component lists may change under the walk.
    receivers_.clear();
    for (auto& c : self.gameObject()->components()) receivers_.emplace_back(c.get());
    // When the body sits on the collider's own object, its components are already listed and would
    // otherwise be called twice.
    if (rb && rb->gameObject() != self.gameObject()) {
        for (auto& c : rb->gameObject()->components()) receivers_.emplace_back(c.get());
    }
    const Ref<Collider> otherRef(&other);
    for (std::size_t i = 0; i < receivers_.size(); ++i) {
        // Looked up again on each turn: once a receiver destroys the other collider, the remaining
        // receivers are not called.
        Collider* o = otherRef.get();
        if (!o) return;
        Component* receiver = receivers_[i].get();
        if (!receiver) continue;
        switch (type) {
            case PhysicsEventType::TriggerEnter: receiver->OnTriggerEnter(*o); break;
            case PhysicsEventType::TriggerExit: receiver->OnTriggerExit(*o); break;
            // The pointer is null for trigger events, so it may be dereferenced only in this case.
            case PhysicsEventType::CollisionEnter: receiver->OnCollisionEnter(*collision); break;
        }
    }
}

}  // namespace lapline
