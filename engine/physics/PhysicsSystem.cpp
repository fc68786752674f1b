/*
 * Keeps a physics world in step with the scene's colliders and rigid bodies. Enabled components
 * enter a process-wide registry; a system groups them into records, one per body, and the
 * components hold the record's index. A fixed step refreshes the records, pushes moved transforms
 * into the world, steps it, writes dynamic poses back and then sends the events. Transform
 * versions tie this together: a record's synced version names the transform state its body already
 * has, so a pose written back is not pushed in again. Ray casts refresh first when the registry
 * has changed.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

namespace lapline {

namespace {

// Returned by reference so that the constructor and destructor can swap it; null until a system is
// made.
PhysicsSystem*& CurrentSystem() {
    static PhysicsSystem* current = nullptr;
    return current;
}

// The enabled physics components; the generation changes with every registration.
struct Registry {
    // Not owned: a component has to unregister before it dies, or Reassociate would read a dead
    // pointer.
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> rigidbodies;
    std::uint64_t generation = 1;
};
Registry& Reg() {
    static Registry r;
    return r;
}

// Generation in the high 32 bits, index in the low 32: generation 2 with index 5 gives
// 0x200000005. Resolve takes it apart again.
std::uint64_t PackHandle(const Object& o) {
    return (static_cast<std::uint64_t>(o.HandleGeneration()) << 32) | o.HandleIndex();
}

// Shapes recomputed from moving transforms differ by rounding; only real changes count.
bool Near(float a, float b) { return std::abs(a - b) <= 1e-5f * (1.0f + std::abs(a) + std::abs(b)); }
bool Near(const glm::vec3& a, const glm::vec3& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
// q and -q are the same rotation, hence the absolute value. The limit lets through a turn of about
// 0.16 degrees.
bool Near(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) >= 1.0f - 1e-6f; }
// What identifies a shape must match exactly, while its measures may differ by rounding: for 10
// against 10.0001 the allowed gap is 1e-5 * 21 = 0.00021, so they count as equal. The user data is
// compared too, so another collider in the same place still rebuilds the body's shapes.
bool SameShape(const PhysicsShapeDef& a, const PhysicsShapeDef& b) {
    return a.type == b.type && a.layer == b.layer && a.userData == b.userData && a.mesh == b.mesh &&
           Near(a.center, b.center) && Near(a.rotation, b.rotation) && Near(a.halfExtents, b.halfExtents) &&
           Near(a.radius, b.radius) && Near(a.height, b.height) && Near(a.meshScale, b.meshScale);
}

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(&engine) {
    Construct();
    engine_->AddSystem(this);
}

PhysicsSystem::PhysicsSystem() { Construct(); }

void PhysicsSystem::Construct() {
    dispatcher_ = std::make_unique<ContactDispatcher>(*this);
    // Clearing a vector keeps its capacity, so Reassociate refills these without allocating until
    // a scene has more than 256 bodies.
    for (std::vector<int>* list : {&live_, &moving_, &carried_}) list->reserve(256);
    // Systems stack: the newest becomes current and remembers the one before, which the destructor
    // puts back. They have to be destroyed in reverse order of creation for previous_ to stay
    // valid.
    previous_ = CurrentSystem();
    CurrentSystem() = this;
    ApplySettings();
}

PhysicsSystem::~PhysicsSystem() {
    if (engine_) engine_->RemoveSystem(this);
    // Components outlive a system in tools and tests: leave none pointing here.
    for (Record& r : records_) {
        // Clearing system_ is enough, as record_ only counts together with it. A component that a
        // newer system has taken over is left alone.
        if (Rigidbody* rb = r.rigidbody.get(); rb && rb->system_ == this) rb->system_ = nullptr;
        for (auto& ref : r.colliders) {
            if (Collider* c = ref.get(); c && c->system_ == this) c->system_ = nullptr;
        }
    }
    if (CurrentSystem() == this) CurrentSystem() = previous_;
}

PhysicsSystem* PhysicsSystem::Current() { return CurrentSystem(); }

void PhysicsSystem::ApplySettings() {
    world_.SetGravity(Physics::gravity());
    world_.SetLayerMatrix(Physics::layerCollisionMatrix());
    world_.SetQueriesHitBackfaces(Physics::queriesHitBackfaces());
}

// ---- registry ----

void PhysicsSystem::Register(Collider* collider) {
    Reg().colliders.push_back(collider);
    // No body is touched here. The next Refresh sees the new generation and reassociates, so many
    // registrations between two steps cost a single pass.
    ++Reg().generation;
}

void PhysicsSystem::Unregister(Collider* collider) {
    // The others keep their order, so their records' lists still compare equal in Reassociate and
    // their shapes are not rebuilt.
    std::erase(Reg().colliders, collider);
    ++Reg().generation;
}

void PhysicsSystem::Register(Rigidbody* rigidbody) {
    Reg().rigidbodies.push_back(rigidbody);
    ++Reg().generation;
}

void PhysicsSystem::Unregister(Rigidbody* rigidbody) {
    std::erase(Reg().rigidbodies, rigidbody);
    ++Reg().generation;
}

// ---- the step ----

void PhysicsSystem::FixedStep(float dt) {
    const FrameStats::Scope timed(FrameStats::Part::Physics);
    // Takes in what game code has moved or changed since the last step; without it the world would
    // step from old poses.
    SyncTransforms();
    world_.Step(dt);
    WriteBack();
    // Last, so that handlers read transforms that already stand where the step left them.
    world_.DispatchEvents([this](const PhysicsEvent& e) { dispatcher_->Dispatch(e); });
}

void PhysicsSystem::SyncTransforms() {
    Refresh();
    SyncPoses();
}

void PhysicsSystem::Refresh() {
    // UpdateRecord may find a stale binding in the loop below; that is acted on at the next
    // Refresh, not in this one.
    if (seenGeneration_ != Reg().generation || bindingsStale_) Reassociate();
    // Each collider's object is looked at only when some object's parent or layer changed.
    parentsMoved_ = seenHierarchy_ != GameObject::HierarchyVersion();
    layersMoved_ = seenLayers_ != GameObject::LayerVersion();
    for (const int index : live_) UpdateRecord(index);
    seenHierarchy_ = GameObject::HierarchyVersion();
    seenLayers_ = GameObject::LayerVersion();
    // A trigger carried by a rigid body never reports that body's own shapes.
    for (const int index : carried_) {
        Record& r = records_[static_cast<std::size_t>(index)];
        // Waits until both bodies exist, trying again at each refresh. Once set it holds as long
        // as the record does, since a trigger whose carrier changes gets a new record.
        if (r.ignoreSet || !r.body.IsSet()) continue;
        Rigidbody* carrier = r.carrier.get();
        if (!carrier) continue;
        if (carrier->system_ != this || carrier->record_ < 0) continue;
        const PhysicsBodyId carried = records_[static_cast<std::size_t>(carrier->record_)].body;
        if (!carried.IsSet()) continue;
        world_.SetIgnoreCollision(r.body, carried, true);
        r.ignoreSet = true;
    }
}

// Decides which body each enabled collider belongs to, making and dropping bodies to match.
void PhysicsSystem::Reassociate() {
    seenGeneration_ = Reg().generation;
    bindingsStale_ = false;
    for (Record& r : records_) {
        // Mark and sweep: each record starts unwanted, the two loops over the registry keep those
        // still needed and gather their colliders in next, and the pass after them drops the rest.
        r.keep = false;
        r.next.clear();
    }
    // A slot can be reused, so the index a component holds is believed only when that record is in
    // use and points back at the component.
    auto owns = [this](const auto* component, auto&& check) {
        return component->system_ == this && component->record_ >= 0 &&
               component->record_ < static_cast<int>(records_.size()) &&
               records_[static_cast<std::size_t>(component->record_)].used &&
               check(records_[static_cast<std::size_t>(component->record_)]);
    };
    // Rigid bodies come first: the collider loop adds to the record of its rigid body and needs
    // that index to be valid.
    for (Rigidbody* rb : Reg().rigidbodies) {
        int index = rb->record_;
        if (!owns(rb, [rb](const Record& r) { return r.rigidbody.get() == rb; })) {
            index = NewRecord();
            // Taken only after NewRecord, which may grow records_ and so move every record.
            Record& r = records_[static_cast<std::size_t>(index)];
            r.rigidbody = Ref<Rigidbody>(rb);
            r.follow = Ref<Transform>(rb->transform());
            rb->system_ = this;
            rb->record_ = index;
        }
        records_[static_cast<std::size_t>(index)].keep = true;
    }
    for (Collider* c : Reg().colliders) {
        Rigidbody* rb = c->GetComponentInParent<Rigidbody>();
        // A rigid body that is not registered counts as absent, and the search does not go on
        // further up the hierarchy: the collider gets a body of its own.
        if (rb && !(rb->system_ == this && rb->registered_)) rb = nullptr;
        // What this binding is decided from. UpdateRecord compares both with the current values
        // and asks for a new association when either has changed.
        c->boundTrigger_ = c->isTrigger;
        c->boundParent_ = c->gameObject()->parent();
        // A solid collider under a rigid body becomes one shape of that body's compound. A trigger
        // under one keeps a separate body that the rigid body carries, and a collider without one
        // stands alone.
        if (!c->isTrigger && rb) {
            records_[static_cast<std::size_t>(rb->record_)].next.push_back(c);
            continue;
        }
        int index = c->record_;
        // A collider that has just left a compound still holds the compound's index, but that
        // record's single is not this collider, so it gets a new record.
        const bool reusable = owns(c, [c, rb](const Record& r) {
            return r.single.get() == c && r.trigger == c->isTrigger && r.carrier.get() == rb;
        });
        if (!reusable) {
            index = NewRecord();
            Record& r = records_[static_cast<std::size_t>(index)];
            r.single = Ref<Collider>(c);
            r.trigger = c->isTrigger;
            r.carrier = Ref<Rigidbody>(c->isTrigger ? rb : nullptr);
            // A carried trigger follows its own transform too, so the pose sync places it and no
            // joint or parenting in the world is needed.
            r.follow = Ref<Transform>(c->transform());
        }
        Record& r = records_[static_cast<std::size_t>(index)];
        r.keep = true;
        r.next.push_back(c);
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        Record& r = records_[i];
        if (!r.used) continue;
        if (!r.keep) {
            DropRecord(static_cast<int>(i));
            continue;
        }
        // Compared in order, because the order decides each shape's index. A destroyed collider
        // reads as null and so counts as a difference.
        bool same = r.next.size() == r.colliders.size();
        for (std::size_t k = 0; same && k < r.next.size(); ++k) same = r.colliders[k].get() == r.next[k];
        if (!same) {
            for (auto& ref : r.colliders) {
                Collider* c = ref.get();
                // A collider moved from record 5 to record 2 already holds 2 when the loop comes
                // to 5, and has to keep it. One moved from 2 to 5 is cleared at 2 and set again at
                // 5.
                if (c && c->system_ == this && c->record_ == static_cast<int>(i)) {
                    c->record_ = -1;
                    c->shapeIndex_ = -1;
                }
            }
            r.colliders.assign(r.next.begin(), r.next.end());
            r.shapesDirty = true;
        }
        for (auto& ref : r.colliders) {
            Collider* c = ref.get();
            c->system_ = this;
            c->record_ = static_cast<int>(i);
        }
    }
    // The work of each step runs over these lists instead of all slots, free ones included. They
    // hold indices because records_ may move its elements when it grows.
    live_.clear();
    moving_.clear();
    carried_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (!r.used) continue;
        live_.push_back(static_cast<int>(i));
        if (r.rigidbody.IsSet()) moving_.push_back(static_cast<int>(i));
        if (r.carrier.IsSet()) carried_.push_back(static_cast<int>(i));
    }
}

int PhysicsSystem::NewRecord() {
    int index;
    // Slots are reused but never closed up, as components and the lists above refer to them by
    // index.
    if (!freeRecords_.empty()) {
        index = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        index = static_cast<int>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[static_cast<std::size_t>(index)];
    r = Record{};
    r.used = true;
    r.keep = true;
    return index;
}

void PhysicsSystem::DropRecord(int index) {
    Record& r = records_[static_cast<std::size_t>(index)];
    if (r.body.IsSet() && world_.IsValid(r.body)) world_.DestroyBody(r.body);
    if (Rigidbody* rb = r.rigidbody.get(); rb && rb->system_ == this && rb->record_ == index) rb->record_ = -1;
    for (auto& ref : r.colliders) {
        if (Collider* c = ref.get(); c && c->system_ == this && c->record_ == index) c->record_ = -1;
    }
    // Only after the links are cut, since the components are found through the record.
    r = Record{};
    freeRecords_.push_back(index);
}

// Brings one body up to date: shapes (made on first use), rigid-body fields.
void PhysicsSystem::UpdateRecord(int index) {
    Record& r = records_[static_cast<std::size_t>(index)];
    Transform* follow = r.follow.get();
    // The followed object is gone, so there is no frame to describe shapes in; the next Refresh
    // sorts the record out.
    if (!follow) {
        bindingsStale_ = true;
        return;
    }
    // A static collider whose world matrix is the one its body was placed with has not moved
    // (a move of its own or of an ancestor dirties it, and the read brings it up to date): it
    // keeps its versions, without a walk up the hierarchy. Otherwise one walk per body and step:
    // colliders on the followed object share it, and the pose sync after this reads it again.
    const bool fixed = !r.rigidbody.IsSet() && !r.carrier.IsSet();
    // Compared byte by byte, so even 0 against -0 counts as moved, which costs no more than the
    // walk. When the bytes match, the synced version stands in for the current one, and SyncPoses
    // then finds nothing to do.
    const bool unmoved = fixed && r.placed && r.body.IsSet() && !r.shapesDirty &&
                         std::memcmp(&follow->localToWorldMatrix(), &r.placedMatrix, sizeof(glm::mat4)) == 0;
    const std::uint64_t version = unmoved ? r.syncedVersion : follow->version();
    r.followVersion = version;
    auto versionOf = [follow, version](const Transform* t) { return t == follow ? version : t->version(); };
    bool changed = r.shapesDirty || !r.body.IsSet();
    for (auto& ref : r.colliders) {
        Collider* c = ref.get();
        if (!c) {
            // A destroyed collider: its shape leaves the body in this pass, its entry in the list
            // at the next association.
            bindingsStale_ = true;
            changed = true;
            continue;
        }
        if (c->isTrigger != c->boundTrigger_ || (parentsMoved_ && c->gameObject()->parent() != c->boundParent_)) {
            bindingsStale_ = true;
        }
        // Once a change is known every collider is described again below, so the rest are looked
        // at only for stale bindings.
        if (changed) continue;
        Collider::Shape s;
        const bool has = c->Describe(s);
        if (has != c->hasShape_ || (layersMoved_ && c->layer() != c->describedLayer_) ||
            versionOf(c->transform()) != c->shapeVersion_ || !(s == c->described_)) {
            changed = true;
        }
    }
    if (changed) {
        scratchShapes_.clear();
        for (auto& ref : r.colliders) {
            Collider* c = ref.get();
            if (!c) continue;
            Collider::Shape s;
            c->hasShape_ = c->Describe(s);
            c->described_ = s;
            c->describedLayer_ = c->layer();
            c->shapeVersion_ = versionOf(c->transform());
            // -1 means no shape in the body, and ShapeBounds then gives up. Indices count only the
            // shapes that were made: if the second of three colliders has none, they get 0, -1 and
            // 1.
            c->shapeIndex_ = -1;
            PhysicsShapeDef def;
            if (c->hasShape_ && ComputeShape(r, *c, def)) {
                c->shapeIndex_ = static_cast<int>(scratchShapes_.size());
                scratchShapes_.push_back(def);
            }
        }
        r.shapesDirty = false;
        // Versions also change when a static object is merely moved, while its shapes in the
        // body's frame stay the same. The body then keeps its shapes and SyncPoses only places it.
        bool same = r.body.IsSet() && scratchShapes_.size() == r.shapes.size();
        for (std::size_t k = 0; same && k < scratchShapes_.size(); ++k) same = SameShape(scratchShapes_[k], r.shapes[k]);
        if (!same) {
            r.shapes = scratchShapes_;
            if (r.body.IsSet()) {
                world_.SetShapes(r.body, r.shapes);
            } else {
                PhysicsBodyDef def;
                def.position = follow->position();
                def.rotation = follow->rotation();
                def.isTrigger = r.trigger;
                // A carried trigger moves along with its carrier, so its body is kinematic; a
                // collider on its own, trigger or not, is static.
                def.type = r.trigger && r.carrier.IsSet() ? PhysicsBodyType::Kinematic : PhysicsBodyType::Static;
                if (Rigidbody* rb = r.rigidbody.get()) {
                    def.type = rb->isKinematic ? PhysicsBodyType::Kinematic : PhysicsBodyType::Dynamic;
                    def.mass = rb->mass;
                    def.drag = rb->drag;
                    def.angularDrag = rb->angularDrag;
                    def.useGravity = rb->useGravity;
                    const int k = rb->constraints;
                    def.freezePosition = {k & RigidbodyConstraints::FreezePositionX, k & RigidbodyConstraints::FreezePositionY,
                                          k & RigidbodyConstraints::FreezePositionZ};
                    def.freezeRotation = {k & RigidbodyConstraints::FreezeRotationX, k & RigidbodyConstraints::FreezeRotationY,
                                          k & RigidbodyConstraints::FreezeRotationZ};
                    // Velocities held by the component until it has a body are handed over once
                    // and cleared, so that a body made for it later does not start with them
                    // again.
                    def.linearVelocity = rb->pendingVelocity_;
                    def.angularVelocity = rb->pendingAngularVelocity_;
                    rb->pendingVelocity_ = glm::vec3(0.0f);
                    rb->pendingAngularVelocity_ = glm::vec3(0.0f);
                    // Remembers what the body was made with, so that UpdateRigidbodyFields, called
                    // at the end of this method, finds no difference to hand over.
                    r.mass = rb->mass;
                    r.drag = rb->drag;
                    r.angularDrag = rb->angularDrag;
                    r.useGravity = rb->useGravity;
                    r.isKinematic = rb->isKinematic;
                    r.constraints = rb->constraints;
                }
                r.body = world_.CreateBody(def, r.shapes);
                // The body was made at the current pose, so SyncPoses skips it.
                r.syncedVersion = version;
                if (fixed) Placed(r, *follow);
            }
        }
    }
    if (Rigidbody* rb = r.rigidbody.get(); rb && r.body.IsSet()) UpdateRigidbodyFields(r, *rb);
}

void PhysicsSystem::UpdateRigidbodyFields(Record& r, const Rigidbody& rb) {
    if (rb.isKinematic != r.isKinematic) {
        r.isKinematic = rb.isKinematic;
        world_.SetBodyType(r.body, rb.isKinematic ? PhysicsBodyType::Kinematic : PhysicsBodyType::Dynamic);
    }
    // Each value is handed over once per change, so a bad one is reported once.
    if (rb.mass != r.mass) world_.SetMass(r.body, r.mass = rb.mass);
    if (rb.drag != r.drag) world_.SetDrag(r.body, r.drag = rb.drag);
    if (rb.angularDrag != r.angularDrag) world_.SetAngularDrag(r.body, r.angularDrag = rb.angularDrag);
    if (rb.useGravity != r.useGravity) world_.SetUseGravity(r.body, r.useGravity = rb.useGravity);
    if (rb.constraints != r.constraints) {
        const int k = r.constraints = rb.constraints;
        world_.SetFreezePosition(r.body, {k & RigidbodyConstraints::FreezePositionX, k & RigidbodyConstraints::FreezePositionY,
                                          k & RigidbodyConstraints::FreezePositionZ});
        world_.SetFreezeRotation(r.body, {k & RigidbodyConstraints::FreezeRotationX, k & RigidbodyConstraints::FreezeRotationY,
                                          k & RigidbodyConstraints::FreezeRotationZ});
    }
}

// The collider's shape in its body's frame (the followed transform's position and rotation).
bool PhysicsSystem::ComputeShape(const Record& r, Collider& c, PhysicsShapeDef& out) {
    const Transform* frame = r.follow.get();
    const Transform* t = c.transform();
    const glm::quat inverse = glm::inverse(frame->rotation());
    const Collider::Shape& s = c.described_;
    out.type = s.type;
    // The frame has no scale of its own, so the object's scale stays in the offset: with the
    // object at x = 10, scale 2 and center (1, 0, 0), the center is at world x = 12 and comes out
    // as (2, 0, 0).
    out.center = inverse * (t->TransformPoint(s.center) - frame->position());
    // The collider's axes as its object is drawn (its full matrix, mirrors included), in the
    // body's frame, split into a rotation and a per-axis scale; a mirror shows as a negative x
    // scale. Taking the rotation alone would turn a rotated collider under a mirrored section
    // the wrong way.
    const glm::mat3 axes = glm::mat3_cast(inverse) * glm::mat3(t->localToWorldMatrix());
    glm::vec3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    if (std::min({scale.x, scale.y, scale.z}) > 1e-12f) {
        // Whichever axis is mirrored, x takes the sign and the rotation makes up for it: scale (1,
        // -1, 1) has lengths (1, 1, 1) and determinant -1, which gives a scale of (-1, 1, 1) and a
        // half turn about z.
        if (glm::determinant(axes) < 0.0f) scale.x = -scale.x;
        out.rotation = glm::normalize(glm::quat_cast(glm::mat3(axes[0] / scale.x, axes[1] / scale.y, axes[2] / scale.z)));
    } else {
        out.rotation = inverse * t->rotation();  // a flattened object: its rotation as reported
    }
    out.layer = c.layer();
    // A handle rather than a pointer, so that Resolve looks the object up instead of following an
    // address that may be dead.
    out.userData = PackHandle(c);
    switch (s.type) {
        case PhysicsShapeType::Box:
            // Negative sizes and mirrors both end up positive: size (2, -4, 1) with scale (-1, 1,
            // 3) gives half extents (1, 2, 1.5).
            out.halfExtents = 0.5f * glm::abs(s.size * scale);
            break;
        case PhysicsShapeType::Sphere:
            // A sphere stays a sphere under uneven scale and takes the largest axis: radius 0.5
            // with scale (1, 3, 2) gives 1.5.
            out.radius = std::abs(s.radius) * std::max(MaxAbs(scale.x, scale.y), std::abs(scale.z));
            break;
        case PhysicsShapeType::Capsule: {
            // The world's capsules lie along y: turn that axis onto the collider's direction.
            const int d = s.direction;
            // Multiplied on the right, so the turn is made in the capsule's own frame: -90 degrees
            // about z takes +y to +x, and on the next line +90 about x takes +y to +z.
            if (d == 0) out.rotation = out.rotation * glm::angleAxis(-glm::half_pi<float>(), glm::vec3(0, 0, 1));
            if (d == 2) out.rotation = out.rotation * glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
            // Height follows the capsule's own axis, radius the larger of the other two: direction
            // 1, radius 0.5 and height 2 with scale (2, 3, 1) give radius 1 and height 6.
            const float along = std::abs(scale[d]);
            const float across = d == 0 ? MaxAbs(scale.y, scale.z) : d == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y);
            out.radius = std::abs(s.radius) * across;
            out.height = std::abs(s.height) * along;
            break;
        }
        case PhysicsShapeType::Mesh:
            out.mesh = MeshFor(s.mesh);
            // Passed on with its sign. The other shapes look the same mirrored and can drop it,
            // but a mesh's vertices have to be mirrored too.
            out.meshScale = scale;
            if (!out.mesh.IsSet()) return false;
            break;
    }
    return true;
}

PhysicsMeshId PhysicsSystem::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    // Swept before the lookup, so copies of meshes that have died go first. The token is held
    // weakly: an entry does not keep its mesh alive.
    std::erase_if(meshes_, [this](auto& entry) {
        if (!entry.second.alive.expired()) return false;
        if (world_.IsValid(entry.second.id)) world_.DestroyMesh(entry.second.id);
        return true;
    });
    // The mesh must not be null. A mesh seen for the first time gets an empty entry here, whose
    // unset id leads on to the creation below.
    MeshEntry& entry = meshes_[mesh->id()];
    if (entry.id.IsSet() && entry.version == mesh->version() && world_.IsValid(entry.id)) return entry.id;
    // A new or changed mesh: a new collision copy. Bodies still using the old one keep it until
    // their shapes are rebuilt.
    if (entry.id.IsSet() && world_.IsValid(entry.id)) world_.DestroyMesh(entry.id);
    entry.id = world_.CreateMesh(mesh->vertices(), mesh->triangles());
    entry.version = mesh->version();
    entry.alive = mesh->lifetimeToken();
    return entry.id;
}

// Right after Refresh, which read every followed transform's version.
void PhysicsSystem::SyncPoses() {
    for (const int index : live_) {
        Record& r = records_[static_cast<std::size_t>(index)];
        // Equal versions mean that nothing has moved the transform since the body last took its
        // pose from it or gave its own. A dynamic body is therefore set only when something other
        // than the write-back moved it.
        if (!r.body.IsSet() || r.followVersion == r.syncedVersion) continue;
        const Transform* t = r.follow.get();
        if (!t) continue;
        world_.SetPose(r.body, t->position(), t->rotation());
        r.syncedVersion = r.followVersion;
        if (!r.rigidbody.IsSet() && !r.carrier.IsSet()) Placed(r, *t);
    }
}

void PhysicsSystem::Placed(Record& r, const Transform& follow) {
    r.placedMatrix = follow.localToWorldMatrix();
    r.placed = true;
}

void PhysicsSystem::WriteBack() {
    for (const int index : moving_) {
        Record& r = records_[static_cast<std::size_t>(index)];
        // Kinematic bodies are driven by their transforms, so nothing comes back from them.
        if (!r.body.IsSet() || r.isKinematic) continue;
        Rigidbody* rb = r.rigidbody.get();
        Transform* t = r.follow.get();
        glm::vec3 position;
        glm::quat rotation;
        if (!rb || !t || !world_.IsValid(r.body) || !world_.GetPose(r.body, position, rotation)) continue;
        t->SetPositionAndRotation(position, rotation);
        const std::uint64_t version = t->version();
        // Writing the pose changes the transform's version; taking the new one as synced keeps the
        // next SyncPoses from pushing the same pose back into the body.
        r.syncedVersion = version;
        // The compound's shapes moved with their body, not on it.
        for (auto& ref : r.colliders) {
            if (Collider* c = ref.get()) c->shapeVersion_ = c->transform() == t ? version : c->transform()->version();
        }
    }
}

// Moves a rigid body and its transform together and marks them as agreeing, so that the next sync
// does not set the pose again. Without a body only the transform moves, and a body made later
// starts from there.
void PhysicsSystem::PlaceBody(Rigidbody& rb, const glm::vec3& position, const glm::quat& rotation) {
    Transform* t = rb.transform();
    const bool bound = rb.system_ == this && rb.record_ >= 0 &&
                       records_[static_cast<std::size_t>(rb.record_)].body.IsSet();
    if (!bound) {
        t->SetPositionAndRotation(position, rotation);
        return;
    }
    Record& r = records_[static_cast<std::size_t>(rb.record_)];
    world_.SetPose(r.body, position, rotation);
    // Shapes that were up to date before the move moved with their body, not on it. Colliders
    // on the body's own object (a car's box) share its version: one walk before, one after.
    const std::uint64_t before = t->version();
    // One bit per collider, so only the first 64 are tracked. Those beyond are described again at
    // the next refresh, where SameShape finds them unchanged.
    std::uint64_t fresh = 0;
    for (std::size_t k = 0; k < r.colliders.size() && k < 64; ++k) {
        const Collider* c = r.colliders[k].get();
        // Has to be read before the move, which changes the versions. A collider that already
        // differed has a change still to be taken in, and without its bit it stays marked for the
        // next refresh.
        if (c && (c->transform() == t ? before : c->transform()->version()) == c->shapeVersion_) fresh |= 1ull << k;
    }
    t->SetPositionAndRotation(position, rotation);
    const std::uint64_t after = t->version();
    r.syncedVersion = after;
    r.followVersion = after;
    for (std::size_t k = 0; k < r.colliders.size() && k < 64; ++k) {
        if (Collider* c = r.colliders[k].get(); c && (fresh >> k & 1u)) {
            c->shapeVersion_ = c->transform() == t ? after : c->transform()->version();
        }
    }
}

// ---- queries ----

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                            std::uint32_t layerMask, RaycastHit* hit, RaycastHint* hint) {
    // Without auto sync a cast meets bodies where they were last placed. Changed bindings still
    // force a refresh, so that a collider just enabled can be hit and one just disabled cannot.
    if (Physics::autoSyncTransforms()) SyncTransforms();
    else if (seenGeneration_ != Reg().generation || bindingsStale_) Refresh();
    PhysicsRaycastHit h;
    bool found = false;
    Collider* hinted = nullptr;
    if (const Collider* last = hint ? hint->collider.get() : nullptr;
        last && last->system_ == this && last->record_ >= 0 && last->record_ < static_cast<int>(records_.size())) {
        const PhysicsBodyId body = records_[static_cast<std::size_t>(last->record_)].body;
        // The short cut holds only when the hinted body is the one solid body on the layers asked
        // for; otherwise something else could be closer.
        found = body.IsSet() && world_.OnlySolidBodyOn(body, layerMask) &&
                world_.RaycastMesh(body, origin, direction, maxDistance, hint->triangleIndex, h, &hint->cache);
        // The hinted collider's own mesh: no need to look its handle up again.
        if (found && h.userData == PackHandle(*last)) hinted = const_cast<Collider*>(last);
    }
    // A miss there (or no usable hint) asks the whole world.
    if (!found && !world_.Raycast(origin, direction, maxDistance, layerMask, h)) return false;
    Collider* c = hinted ? hinted : Resolve(h.userData);
    // A hit whose collider no longer resolves is reported as a miss; the cast does not go on to
    // what lies behind it.
    if (!c) return false;
    // Reached only on a hit, so after a miss the hint still names the last collider and triangle
    // for the next cast.
    if (hint) {
        if (!hinted) hint->collider = Ref<Collider>(c);
        hint->triangleIndex = h.triangleIndex;
    }
    if (hit) {
        Rigidbody* rb = RigidbodyOf(*c);
        hit->point = h.point;
        hit->normal = h.normal;
        hit->distance = h.distance;
        hit->triangleIndex = h.triangleIndex;
        hit->collider = Ref<Collider>(c);
        hit->rigidbody = Ref<Rigidbody>(rb);
        // The rigid body's object stands for its whole compound and for triggers it carries; a
        // collider without one stands for itself.
        hit->transform = Ref<Transform>(rb ? rb->transform() : c->transform());
    }
    return true;
}

// Does not refresh, so the bounds are those of the body as last updated. When there is no shape,
// out is left as it was.
bool PhysicsSystem::ShapeBounds(const Collider& c, Bounds& out) {
    if (c.system_ != this || c.record_ < 0 || c.shapeIndex_ < 0) return false;
    const Record& r = records_[static_cast<std::size_t>(c.record_)];
    glm::vec3 lo, hi;
    if (!r.body.IsSet() || !world_.GetShapeBounds(r.body, c.shapeIndex_, lo, hi)) return false;
    out.SetMinMax(lo, hi);
    return true;
}

PhysicsBodyId PhysicsSystem::BodyOf(const Rigidbody& rb) {
    auto bound = [&] {
        return rb.system_ == this && rb.record_ >= 0 && records_[static_cast<std::size_t>(rb.record_)].body.IsSet();
    };
    // A component enabled a moment ago has no body yet, so one refresh is tried. If that makes
    // none, the caller gets an unset id and has to check for it.
    if (!bound()) Refresh();
    if (!bound()) return {};
    // Fields set just before (isKinematic = false, then a velocity) must hold for this call.
    Record& r = records_[static_cast<std::size_t>(rb.record_)];
    UpdateRigidbodyFields(r, rb);
    return r.body;
}

// ---- contacts ----

Collider* PhysicsSystem::Resolve(std::uint64_t userData) {
    Object* o = Object::FromHandle(static_cast<std::uint32_t>(userData & 0xFFFFFFFFu),
                                   static_cast<std::uint32_t>(userData >> 32));
    // A cast of null gives null, so a handle that finds no object and one that names something
    // other than a collider end the same way.
    return dynamic_cast<Collider*>(o);
}

Rigidbody* PhysicsSystem::RigidbodyOf(const Collider& c) const {
    if (c.system_ != this || c.record_ < 0) return nullptr;
    const Record& r = records_[static_cast<std::size_t>(c.record_)];
    // A compound's collider finds the body it is part of, a trigger the one carrying it; for a
    // static collider the result is null.
    if (Rigidbody* rb = r.rigidbody.get()) return rb;
    return r.carrier.get();
}

}  // namespace lapline
