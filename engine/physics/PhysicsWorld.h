#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsLayerMatrix.h"
#include "engine/physics/PhysicsTypes.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;
struct btCollisionAlgorithmCreateFunc;

namespace lapline {

class PhysicsBody;
class PhysicsContactTracker;
class PhysicsMeshRegistry;
class PhysicsPairFilter;

// The physics server: rigid bodies, triggers, meshes, ray casts and contact events on Bullet,
// reached by checked handles. It knows nothing of scene objects; the scene's physics components
// talk to it and keep their own data in each shape's `userData`.
//
// A step is exactly one Bullet step of the given time (no sub-steps: the engine's fixed-step
// accumulator already cuts time into 0.02 s steps). After it, Events() lists what began or ended
// touching, each pair once. Contacts are found at the start of a step, before integration, so a
// contact shows one step after the bodies first overlap.
//
// Errors (stale handles, non-finite values, bad meshes) are logged and the call does nothing.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Meshes: `indices` holds three vertex indices per triangle; the triangle order is kept, so
    // the triangles of several submeshes given one after the other are counted in that order.
    // Collision data is built on first use for each scale and shared by every body using it.
    // Destroying a mesh leaves the bodies that use it untouched.
    PhysicsMeshId CreateMesh(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices);
    void DestroyMesh(PhysicsMeshId mesh);
    bool IsValid(PhysicsMeshId mesh) const;

    // Bodies hold one shape or several (a compound). A mesh only keeps its internal-edge
    // smoothing when it is its body's single shape at the body's origin. Destroying a body while
    // events are dispatched removes it once the dispatch ends; its handle is dead at once.
    PhysicsBodyId CreateBody(const PhysicsBodyDef& def, std::span<const PhysicsShapeDef> shapes);
    void DestroyBody(PhysicsBodyId body);
    bool IsValid(PhysicsBodyId body) const;
    void SetShapes(PhysicsBodyId body, std::span<const PhysicsShapeDef> shapes);
    int ShapeCount(PhysicsBodyId body) const;

    void SetBodyType(PhysicsBodyId body, PhysicsBodyType type);
    PhysicsBodyType GetBodyType(PhysicsBodyId body) const;
    bool IsTrigger(PhysicsBodyId body) const;

    // Teleports: the body is placed at once, without sweeping through what lies between.
    void SetPose(PhysicsBodyId body, const glm::vec3& position, const glm::quat& rotation);
    void SetPosition(PhysicsBodyId body, const glm::vec3& position);
    void SetRotation(PhysicsBodyId body, const glm::quat& rotation);
    glm::vec3 GetPosition(PhysicsBodyId body) const;
    glm::quat GetRotation(PhysicsBodyId body) const;
    // Both at once; false (and nothing written) for a stale handle.
    bool GetPose(PhysicsBodyId body, glm::vec3& position, glm::quat& rotation) const;

    void SetLinearVelocity(PhysicsBodyId body, const glm::vec3& velocity);
    glm::vec3 GetLinearVelocity(PhysicsBodyId body) const;
    void SetAngularVelocity(PhysicsBodyId body, const glm::vec3& velocity);
    glm::vec3 GetAngularVelocity(PhysicsBodyId body) const;
    void AddForce(PhysicsBodyId body, const glm::vec3& force, PhysicsForceMode mode);
    void AddTorque(PhysicsBodyId body, const glm::vec3& torque, PhysicsForceMode mode);

    void SetMass(PhysicsBodyId body, float mass);
    float GetMass(PhysicsBodyId body) const;
    void SetDrag(PhysicsBodyId body, float drag);
    float GetDrag(PhysicsBodyId body) const;
    void SetAngularDrag(PhysicsBodyId body, float angularDrag);
    float GetAngularDrag(PhysicsBodyId body) const;
    void SetUseGravity(PhysicsBodyId body, bool useGravity);
    bool GetUseGravity(PhysicsBodyId body) const;
    void SetFreezeRotation(PhysicsBodyId body, glm::bvec3 locked);
    glm::bvec3 GetFreezeRotation(PhysicsBodyId body) const;
    void SetFreezePosition(PhysicsBodyId body, glm::bvec3 locked);
    glm::bvec3 GetFreezePosition(PhysicsBodyId body) const;

    // Pairs between these two bodies are never tested (for example a trigger carried by a body).
    void SetIgnoreCollision(PhysicsBodyId a, PhysicsBodyId b, bool ignore);

    // World-space bounds of one shape of a body (index in the body's shape list); false when
    // there is no such shape.
    bool GetShapeBounds(PhysicsBodyId body, int shapeIndex, glm::vec3& min, glm::vec3& max) const;

    void SetGravity(const glm::vec3& gravity);
    glm::vec3 GetGravity() const { return gravity_; }

    // The layer collision matrix; a change applies to every body at once.
    const PhysicsLayerMatrix& LayerMatrix() const { return matrix_; }
    void SetLayerMatrix(const PhysicsLayerMatrix& matrix);
    void SetLayerCollision(int layerA, int layerB, bool collide);

    // Whether ray casts hit the back faces of meshes (off by default, as in mainstream engines).
    void SetQueriesHitBackfaces(bool hit) { hitBackfaces_ = hit; }
    bool QueriesHitBackfaces() const { return hitBackfaces_; }

    // Closest solid hit along the ray within maxDistance on the layers of `layerMask`; triggers
    // are ignored. `direction` need not be normalised; a zero direction hits nothing.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 std::uint32_t layerMask, PhysicsRaycastHit& hit) const;

    // The same ray on one body whose only shape is a mesh at its origin, walked from `hint` (a
    // triangle an earlier ray hit, or -1): what Raycast would find if that body were the only
    // one on the mask's layers. False on a miss and for other bodies. `cache`, kept by the
    // caller between its rays, spares them the walk of the mesh's tree (PhysicsRayCache).
    bool RaycastMesh(PhysicsBodyId body, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                     int hint, PhysicsRaycastHit& hit, PhysicsRayCache* cache = nullptr) const;
    // True when `body` is a solid body in the world and no other solid body has a shape on the
    // layers of `layerMask`: then Raycast on that mask can only hit `body`.
    bool OnlySolidBodyOn(PhysicsBodyId body, std::uint32_t layerMask) const;

    // One Bullet step of `dt` seconds, then the step's contact events.
    void Step(float dt);
    std::span<const PhysicsEvent> Events() const { return events_; }

    // Calls `listener(const PhysicsEvent&)` for each event of the last step whose two bodies are
    // still alive. Bodies destroyed by a listener are removed after the walk.
    template <class F>
    void DispatchEvents(F&& listener) {
        if (!BeginDispatch()) return;
        for (std::size_t i = 0; i < events_.size(); ++i) {
            const PhysicsEvent& e = events_[i];
            if (IsValid(e.bodyA) && IsValid(e.bodyB)) listener(e);
        }
        EndDispatch();
    }

    std::size_t BodyCount() const { return bodyCount_; }
    std::size_t TouchingPairCount() const;

private:
    PhysicsBody* Find(PhysicsBodyId id, const char* operation) const;
    PhysicsBody* FindDynamic(PhysicsBodyId id, const char* operation) const;
    bool BuildShapes(PhysicsBody& body, std::span<const PhysicsShapeDef> shapes);
    void AddToWorld(PhysicsBody& body);
    void CountLayers(const PhysicsBody& body, int delta);
    // Builds a body's shapes again from what it was last given (its root may change form).
    void RebuildShapes(PhysicsBody& body);
    void RemoveFromWorld(PhysicsBody& body);
    // The same shapes on other layers: the body's filter changes where it is.
    void ChangeLayers(PhysicsBody& body, std::span<const PhysicsShapeDef> shapes);
    void Release(PhysicsBody& body);
    bool BeginDispatch();
    void EndDispatch();
    // Brings the broadphase bounds of moved bodies on the layers of `layerMask` up to date;
    // `stepping`: just before a step, which does it itself for the awake ones.
    void RefreshBounds(std::uint32_t layerMask, bool stepping) const;

    // Declaration order is destruction order in reverse: the callbacks outlive the broadphase
    // that points at them, and the world goes before its parts.
    std::unique_ptr<PhysicsPairFilter> pairFilter_;
    std::unique_ptr<btGhostPairCallback> ghostPairs_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxTriangle_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PhysicsContactTracker> tracker_;

    std::vector<std::unique_ptr<PhysicsBody>> bodies_;  // by slot; null when free
    std::vector<std::uint32_t> generations_;           // by slot, survives the body
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> triggerSlots_;
    std::vector<std::uint32_t> movingSlots_;  // rigid bodies that are not static, which a step prepares
    std::vector<std::uint32_t> pendingDestroy_;
    mutable std::vector<std::uint32_t> staleBounds_;
    int solidOnLayer_[32] = {};  // solid bodies in the world with a shape on each layer  // slots of bodies placed since their bounds were
    std::size_t bodyCount_ = 0;

    std::unique_ptr<PhysicsMeshRegistry> meshes_;

    std::vector<PhysicsEvent> events_;
    PhysicsLayerMatrix matrix_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    float dampingDt_ = 0.0f;  // the step length the bodies' Bullet damping was computed for
    bool hitBackfaces_ = false;
    bool dispatching_ = false;
};

}  // namespace lapline
