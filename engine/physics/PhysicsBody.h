#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

#include <LinearMath/btTransform.h>

#include "engine/physics/PhysicsTypes.h"

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btPairCachingGhostObject;

namespace lapline {

class PhysicsLayerMatrix;
class PhysicsMeshShape;

// One body of the physics server and everything Bullet needs for it: the collision object (a
// rigid body, or a ghost object for a trigger), its shapes and, per shape, the caller's data.
// Internal to PhysicsWorld; the Bullet object's user pointer leads back here.
class alignas(64) PhysicsBody {
public:
    // Bits kept in the collision object's user index 2, read by the broadphase pair filter.
    static constexpr int kKindStatic = 1;
    static constexpr int kKindDynamic = 2;
    static constexpr int kKindTrigger = 4;

    struct Child {
        std::uint64_t userData = 0;
        int layer = 0;
        int shapeIndex = 0;  // position in the caller's shape list
    };

    PhysicsBody(std::uint32_t slot, std::uint32_t generation, const PhysicsBodyDef& def);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    // Replaces the shapes. `meshes[i]` is the resolved mesh of `shapes[i]` (null for primitives
    // and for meshes that could not be resolved, which are left out). Must be called while the
    // body is out of the world.
    void SetShapes(std::span<const PhysicsShapeDef> shapes,
                   std::span<const std::shared_ptr<PhysicsMeshShape>> meshes);

    // Applies type, mass, gravity and locks to the Bullet object. Out of the world only.
    void ApplyType(PhysicsBodyType type);
    void ApplyMass();
    void ApplyGravity(const glm::vec3& worldGravity);
    void ApplyLocks();
    void ApplyDamping(float dt);
    // Collision filter group (layers of the shapes) and mask (what those layers collide with).
    void ComputeFilter(const PhysicsLayerMatrix& matrix);

    // Which child a contact or ray hit is on, from Bullet's (part, index) identifiers: a compound
    // reports (-1, child); a mesh reports (part, triangle).
    int ChildFromIds(int partId, int index) const;
    // World-space bounds of one child; false when there is no such child.
    bool ChildBounds(int child, glm::vec3& min, glm::vec3& max) const;

    // The mesh that is the body's one shape, at its origin; null for anything else.
    const PhysicsMeshShape* RootMesh() const {
        return !rootIsCompound && meshChild == 0 && meshes_.size() == 1 ? meshes_[0].get() : nullptr;
    }

    // The object's pose, and the collision object's frame for a pose: the same unless the body's
    // single primitive sits off its origin and is carried at its own frame (a box of a car
    // raised above the car's origin: no compound shape around it).
    btTransform Pose() const;
    btVector3 PoseOrigin() const;
    btTransform FrameOf(const btTransform& pose) const;
    // From the object's origin to the collision object's, in world axes (zero when they agree):
    // velocities at the two points differ by the angular velocity crossed with it.
    btVector3 FrameArm() const;
    // Whether the collision object may sit at a shape's frame, given how the body moves.
    bool AllowsOffsetRoot() const;
    // False when a change of type or locks calls for the shapes to be built again.
    bool RootMatchesMotion() const;
    // Moves each shape to the layer of the same shape in `shapes` (the shapes as they are, on
    // other layers). Out of the world only.
    void SetLayers(std::span<const PhysicsShapeDef> shapes);
    // The shapes as last given.
    const std::vector<PhysicsShapeDef>& ShapeDefs() const { return shapeDefs_; }

    PhysicsBodyId Id() const { return {slot, generation}; }
    btCollisionObject* Object() const;
    bool IsDynamic() const { return !isTrigger && type == PhysicsBodyType::Dynamic; }

    // What a velocity or pose read touches comes first: the object's first two cache lines.
    std::uint32_t slot;
    std::uint32_t generation;
    PhysicsBodyType type;
    bool isTrigger;
    bool inWorld = false;
    bool pendingDestroy = false;
    bool boundsStale = false;  // placed since its broadphase bounds were last computed
    std::unique_ptr<btRigidBody> rigidBody;
    std::unique_ptr<btPairCachingGhostObject> ghost;
    float mass;
    float drag;
    float angularDrag;
    bool useGravity;
    glm::bvec3 freezeRotation;
    glm::bvec3 freezePosition;
    std::int32_t group = 1;
    std::int32_t mask = -1;

private:
    bool offsetRoot_ = false;
    bool offsetMovesOnly_ = false;
    btTransform rootOffsetInverse_;
    btTransform rootOffset_;

public:
    glm::vec3 velocityBeforeStep{0.0f};
    glm::vec3 pendingAngularAcceleration{0.0f};  // applied at the next step

    std::vector<Child> children;
    int meshChild = -1;  // first child that is a mesh (meshes inside compounds report no child)
    bool rootIsCompound = false;

    // Bodies whose pairs with this one are never tested (slots), kept to unlink both sides.
    std::vector<std::uint32_t> ignored;

private:
    void ReleaseShapes();

    std::unique_ptr<btCompoundShape> compound_;
    std::vector<std::unique_ptr<btCollisionShape>> ownedShapes_;
    std::vector<std::shared_ptr<PhysicsMeshShape>> meshes_;
    btCollisionShape* root_ = nullptr;
    std::vector<PhysicsShapeDef> shapeDefs_;
};

}  // namespace lapline
