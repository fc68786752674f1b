#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsLayerMatrix.h"
#include "engine/physics/PhysicsMeshShape.h"

namespace lapline {

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

std::unique_ptr<btCollisionShape> MakePrimitive(const PhysicsShapeDef& def) {
    switch (def.type) {
        case PhysicsShapeType::Box: {
            const glm::vec3 he = glm::max(glm::abs(def.halfExtents), glm::vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(bullet::ToBt(he));
            // Bullet keeps the margin inside the box; thin boxes need a thinner margin.
            box->setMargin(std::min(kDefaultMargin, 0.5f * std::min({he.x, he.y, he.z})));
            return box;
        }
        case PhysicsShapeType::Sphere:
            return std::make_unique<btSphereShape>(std::max(std::abs(def.radius), kMinExtent));
        case PhysicsShapeType::Capsule: {
            const float r = std::max(std::abs(def.radius), kMinExtent);
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, std::abs(def.height) - 2.0f * r));
        }
        case PhysicsShapeType::Mesh:
            break;
    }
    return nullptr;
}

bool IsIdentity(const PhysicsShapeDef& def) {
    return def.center == glm::vec3(0.0f) && def.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

PhysicsBody::PhysicsBody(std::uint32_t slot, std::uint32_t generation, const PhysicsBodyDef& def)
    : slot(slot),
      generation(generation),
      type(def.isTrigger && def.type == PhysicsBodyType::Dynamic ? PhysicsBodyType::Kinematic : def.type),
      isTrigger(def.isTrigger),
      mass(def.mass),
      drag(def.drag),
      angularDrag(def.angularDrag),
      useGravity(def.useGravity),
      freezeRotation(def.freezeRotation),
      freezePosition(def.freezePosition) {
    compound_ = std::make_unique<btCompoundShape>(false, 0);
    root_ = compound_.get();
    rootIsCompound = true;
    const btTransform pose = bullet::ToBt(def.position, def.rotation);
    if (isTrigger) {
        ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(root_);
        ghost->setWorldTransform(pose);
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, root_);
        info.m_startWorldTransform = pose;
        rigidBody = std::make_unique<btRigidBody>(info);
    }
    Object()->setUserPointer(this);
    Object()->setUserIndex(static_cast<int>(slot));
}

PhysicsBody::~PhysicsBody() {
    // The object goes first: it points at the shapes.
    rigidBody.reset();
    ghost.reset();
    ReleaseShapes();
}

btCollisionObject* PhysicsBody::Object() const {
    if (rigidBody) return rigidBody.get();
    return ghost.get();
}

void PhysicsBody::ReleaseShapes() {
    compound_.reset();
    ownedShapes_.clear();
    meshes_.clear();
    root_ = nullptr;
}

void PhysicsBody::SetShapes(std::span<const PhysicsShapeDef> shapes,
                            std::span<const std::shared_ptr<PhysicsMeshShape>> meshes) {
    std::vector<std::unique_ptr<btCollisionShape>> owned;
    std::vector<std::shared_ptr<PhysicsMeshShape>> usedMeshes;
    std::vector<btCollisionShape*> made;
    std::vector<Child> newChildren;
    int newMeshChild = -1;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const PhysicsShapeDef& def = shapes[i];
        btCollisionShape* shape = nullptr;
        if (def.type == PhysicsShapeType::Mesh) {
            if (i >= meshes.size() || !meshes[i]) continue;
            usedMeshes.push_back(meshes[i]);
            shape = meshes[i]->Shape();
            if (newMeshChild < 0) newMeshChild = static_cast<int>(newChildren.size());
        } else {
            owned.push_back(MakePrimitive(def));
            shape = owned.back().get();
        }
        made.push_back(shape);
        newChildren.push_back({def.userData, def.layer, static_cast<int>(i)});
    }

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* root = nullptr;
    btTransform offset = btTransform::getIdentity();
    bool offsetRoot = false;
    // A single shape at the body's origin is the root itself: cheaper, and Bullet's internal-edge
    // correction only works on a mesh that is the object's own shape. A single primitive placed
    // off the origin is the root too, its collision object carried at the shape's frame, where
    // the body's motion allows it (see AllowsOffsetRoot): no compound, whose pairs Bullet builds
    // with allocations every time two such bodies meet.
    const PhysicsShapeDef* single =
        made.size() == 1 ? &shapes[static_cast<std::size_t>(newChildren[0].shapeIndex)] : nullptr;
    if (single && IsIdentity(*single)) {
        root = made[0];
    } else if (single && single->type != PhysicsShapeType::Mesh && AllowsOffsetRoot()) {
        root = made[0];
        offset = bullet::ToBt(single->center, glm::normalize(single->rotation));
        offsetRoot = true;
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(made.size()));
        for (std::size_t c = 0; c < made.size(); ++c) {
            const PhysicsShapeDef& def = shapes[static_cast<std::size_t>(newChildren[c].shapeIndex)];
            compound->addChildShape(bullet::ToBt(def.center, glm::normalize(def.rotation)), made[c]);
        }
        root = compound.get();
    }

    btCollisionObject* object = Object();
    if (offsetRoot || offsetRoot_) {
        // The object's pose stays; its collision object moves to the new shape frame.
        const btTransform pose = Pose();
        offsetRoot_ = offsetRoot;
        rootOffset_ = offset;
        rootOffsetInverse_ = offset.inverse();
        offsetMovesOnly_ = offset.getBasis() == btMatrix3x3::getIdentity();
        object->setWorldTransform(pose * offset);
        if (rigidBody) rigidBody->setInterpolationWorldTransform(pose * offset);
    }
    shapeDefs_.assign(shapes.begin(), shapes.end());
    object->setCollisionShape(root);
    int flags = object->getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (newMeshChild >= 0) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object->setCollisionFlags(flags);

    ReleaseShapes();
    compound_ = std::move(compound);
    ownedShapes_ = std::move(owned);
    meshes_ = std::move(usedMeshes);
    root_ = root;
    rootIsCompound = compound_ != nullptr;
    children = std::move(newChildren);
    meshChild = newMeshChild;
}

void PhysicsBody::SetLayers(std::span<const PhysicsShapeDef> shapes) {
    for (std::size_t i = 0; i < shapes.size() && i < shapeDefs_.size(); ++i) shapeDefs_[i].layer = shapes[i].layer;
    for (Child& c : children) c.layer = shapes[static_cast<std::size_t>(c.shapeIndex)].layer;
}

bool PhysicsBody::AllowsOffsetRoot() const {
    // Where the collision object sits is where Bullet puts the centre of mass. That only
    // changes how a body turns under contacts: it is free to choose for bodies that do not turn
    // by themselves (triggers, static and kinematic bodies, dynamic bodies with every rotation
    // frozen).
    return isTrigger || type != PhysicsBodyType::Dynamic || (freezeRotation.x && freezeRotation.y && freezeRotation.z);
}

bool PhysicsBody::RootMatchesMotion() const {
    if (shapeDefs_.size() != 1 || IsIdentity(shapeDefs_[0]) || shapeDefs_[0].type == PhysicsShapeType::Mesh) return true;
    return offsetRoot_ == AllowsOffsetRoot();
}

btTransform PhysicsBody::Pose() const {
    const btTransform& frame = Object()->getWorldTransform();
    if (!offsetRoot_) return frame;
    // Most offsets only move the shape (a box raised above a car): no rotation to undo.
    if (offsetMovesOnly_) return btTransform(frame.getBasis(), frame.getOrigin() + frame.getBasis() * rootOffsetInverse_.getOrigin());
    return frame * rootOffsetInverse_;
}

btVector3 PhysicsBody::PoseOrigin() const {
    const btTransform& frame = Object()->getWorldTransform();
    return offsetRoot_ ? frame.getOrigin() + frame.getBasis() * rootOffsetInverse_.getOrigin() : frame.getOrigin();
}

btTransform PhysicsBody::FrameOf(const btTransform& pose) const { return offsetRoot_ ? pose * rootOffset_ : pose; }

btVector3 PhysicsBody::FrameArm() const {
    if (!offsetRoot_) return btVector3(0, 0, 0);
    // Pose()'s origin, worked out as there (a transform's product takes its origin this way).
    const btTransform& frame = Object()->getWorldTransform();
    const btVector3& back = rootOffsetInverse_.getOrigin();
    return frame.getOrigin() - (offsetMovesOnly_ ? frame.getOrigin() + frame.getBasis() * back : frame(back));
}

void PhysicsBody::ApplyType(PhysicsBodyType newType) {
    type = newType;
    btCollisionObject* object = Object();
    int flags = object->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    int kind = 0;
    if (isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        kind |= kKindTrigger;
    }
    if (type == PhysicsBodyType::Static) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        kind |= kKindStatic;
    } else if (type == PhysicsBodyType::Kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        kind |= kKindDynamic;
    }
    if (rigidBody && type != PhysicsBodyType::Dynamic) {
        rigidBody->setMassProps(0.0f, btVector3(0, 0, 0));
        rigidBody->setLinearVelocity(btVector3(0, 0, 0));
        rigidBody->setAngularVelocity(btVector3(0, 0, 0));
    }
    object->setCollisionFlags(flags);
    object->setUserIndex2(kind);
    // Static objects sleep (Bullet then skips them in per-step work); anything that moves must
    // never be put to sleep.
    object->forceActivationState(type == PhysicsBodyType::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    if (rigidBody && type == PhysicsBodyType::Dynamic) ApplyMass();
}

void PhysicsBody::ApplyMass() {
    if (!rigidBody || type != PhysicsBodyType::Dynamic) return;
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* root = root_;
    if (root->isConcave()) {
        // Bullet has no inertia for a concave mesh; use that of its bounding box.
        btVector3 lo, hi;
        root->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                            e.x() * e.x() + e.y() * e.y()) * (mass / 12.0f);
    } else if (!children.empty()) {
        root->calculateLocalInertia(mass, inertia);
    }
    if (children.empty() || inertia.isZero()) {
        inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a body without shapes: a 0.5-radius ball
    }
    const btScalar m = mass;
    rigidBody->setMassProps(m, inertia);
    rigidBody->updateInertiaTensor();
}

void PhysicsBody::ApplyGravity(const glm::vec3& worldGravity) {
    if (!rigidBody) return;
    if (useGravity && type == PhysicsBodyType::Dynamic) {
        rigidBody->setFlags(rigidBody->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigidBody->setGravity(bullet::ToBt(worldGravity));
    } else {
        rigidBody->setFlags(rigidBody->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigidBody->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsBody::ApplyLocks() {
    if (!rigidBody) return;
    auto factor = [](const glm::bvec3& locked) {
        return btVector3(locked.x ? 0.0f : 1.0f, locked.y ? 0.0f : 1.0f, locked.z ? 0.0f : 1.0f);
    };
    rigidBody->setAngularFactor(factor(freezeRotation));
    rigidBody->setLinearFactor(factor(freezePosition));
    // A body that may not turn at all keeps a zero angular velocity: Bullet's gyroscopic term
    // (worked out for every body each step) is zero for it, and is left out.
    const bool turns = !(freezeRotation.x && freezeRotation.y && freezeRotation.z);
    const int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    rigidBody->setFlags(turns ? rigidBody->getFlags() | gyroscopic : rigidBody->getFlags() & ~gyroscopic);
}

void PhysicsBody::ApplyDamping(float dt) {
    if (!rigidBody) return;
    // Bullet damps by v *= (1 - d)^dt; the d below gives v *= 1 / (1 + drag * dt) for this dt.
    auto toBullet = [dt](float k) {
        if (!(k > 0.0f)) return 0.0f;
        return 1.0f - std::pow(1.0f + k * dt, -1.0f / dt);
    };
    rigidBody->setDamping(toBullet(drag), toBullet(angularDrag));
}

void PhysicsBody::ComputeFilter(const PhysicsLayerMatrix& matrix) {
    std::uint32_t g = 0;
    std::uint32_t m = 0;
    for (const Child& c : children) {
        g |= 1u << c.layer;
        m |= matrix.Mask(c.layer);
    }
    if (children.empty()) {
        g = 1u;
        m = matrix.Mask(0);
    }
    group = static_cast<std::int32_t>(g);
    mask = static_cast<std::int32_t>(m);
}

int PhysicsBody::ChildFromIds(int partId, int index) const {
    if (children.empty()) return -1;
    if (!rootIsCompound) return 0;
    if (partId == -1 && index >= 0 && index < static_cast<int>(children.size())) return index;
    return meshChild >= 0 ? meshChild : 0;
}

bool PhysicsBody::ChildBounds(int child, glm::vec3& min, glm::vec3& max) const {
    if (child < 0 || child >= static_cast<int>(children.size())) return false;
    const btTransform& pose = Object()->getWorldTransform();
    btVector3 lo, hi;
    if (rootIsCompound) {
        compound_->getChildShape(child)->getAabb(pose * compound_->getChildTransform(child), lo, hi);
    } else {
        root_->getAabb(pose, lo, hi);
    }
    min = bullet::ToGlm(lo);
    max = bullet::ToGlm(hi);
    return true;
}

}  // namespace lapline
