#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"

namespace lapline {

class Collider;
class Component;
class ContactDispatcher;
class Mesh;
class Rigidbody;
class Transform;
struct Bounds;
struct RaycastHint;
struct RaycastHit;

// The scene's physics: keeps a physics world in step with the Rigidbody and Collider components
// and runs it on the engine's fixed steps. Each step:
//   1. the world catches up with the scene: bodies for colliders and rigid bodies that were
//      enabled, none for those disabled or destroyed, new shapes where a collider's fields,
//      layer, mesh or placement on its body changed, rigid-body fields, and the pose of every
//      body whose transform code moved since the last step (kinematic and static ones included);
//   2. one world step of the fixed time;
//   3. the poses of dynamic bodies are written to their transforms;
//   4. the step's trigger enters and exits and collision enters go to every component on each
//      collider's object and, when different, on the object of its rigid body, with the other
//      collider. Like mainstream engines, disabled behaviours receive them too. A body destroyed
//      by a callback is taken out after the walk; later events naming it are skipped.
// Colliders form a rigid body's compound shape when they are on its object or below it, down
// to any nested Rigidbody. A trigger is a volume of its own; one below a rigid body moves with
// it and ignores that body's own shapes. Without a rigid body, colliders are static.
class PhysicsSystem final : public EngineSystem {
public:
    // Adds itself to the engine's systems for its lifetime.
    explicit PhysicsSystem(Engine& engine);
    // Not driven by an engine: call FixedStep by hand (tools and tests).
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The most recently created system still alive.
    static PhysicsSystem* Current();

    PhysicsWorld& world() { return world_; }

    void FixedStep(float dt) override;

    // Step 1 above, on demand (Physics::SyncTransforms).
    void SyncTransforms();
    // Closest hit; `hit` may be null. New colliders are always seen; transforms moved since the
    // last step only with Physics::autoSyncTransforms.
    // With a hint, its collider's mesh is asked first when nothing else is on those layers.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                 RaycastHit* hit, RaycastHint* hint = nullptr);
    bool ShapeBounds(const Collider& collider, Bounds& out);
    // The rigid body's body, made now if it has none yet; unset when it cannot have one.
    PhysicsBodyId BodyOf(const Rigidbody& rigidbody);
    // Teleports a rigid body bound to this system and its object together (Rigidbody's
    // SetPosition, SetRotation and moves), so that the next step finds body and object in step
    // and neither re-sends the pose nor re-describes the shapes that moved with the body.
    void PlaceBody(Rigidbody& rigidbody, const glm::vec3& position, const glm::quat& rotation);
    // Gravity, layer matrix and query settings from Physics.
    void ApplySettings();

    // The rigid body a collider moves with here (its compound's, or a carried trigger's carrier).
    Rigidbody* RigidbodyOf(const Collider& collider) const;
    // The collider a shape's user data names, or null once it is destroyed.
    static Collider* Resolve(std::uint64_t userData);

    // Enabled components, whichever system (if any) runs them.
    static void Register(Collider* collider);
    static void Unregister(Collider* collider);
    static void Register(Rigidbody* rigidbody);
    static void Unregister(Rigidbody* rigidbody);

private:
    // What every step reads comes first, so that a walk over the records touches little memory.
    struct alignas(64) Record {
        bool used = false;
        bool shapesDirty = true;
        bool placed = false;
        bool isKinematic = false;
        bool ignoreSet = false;
        bool trigger = false;
        bool keep = false;
        bool useGravity = true;
        PhysicsBodyId body;
        Ref<Transform> follow;     // whose pose the body takes
        Ref<Rigidbody> rigidbody;  // a rigid body's compound
        Ref<Rigidbody> carrier;    // the rigid body a trigger moves with
        std::uint64_t syncedVersion = 0;  // the followed transform's version the body's pose is of
        std::uint64_t followVersion = 0;  // its version as last read (Refresh, moves by this system)
        std::vector<Ref<Collider>> colliders;  // shape order
        // Rigid-body fields as given to the world.
        float mass = 0.0f, drag = 0.0f, angularDrag = 0.0f;
        int constraints = 0;
        // A static body's: the followed transform's world matrix the body was last placed at.
        glm::mat4 placedMatrix{1.0f};
        Ref<Collider> single;                  // a static collider or a trigger
        std::vector<Collider*> next;           // scratch of Reassociate
        std::vector<PhysicsShapeDef> shapes;   // as given to the world
    };
    struct MeshEntry {
        PhysicsMeshId id;
        std::uint64_t version = 0;
        std::weak_ptr<const void> alive;
    };

    void Construct();
    void Refresh();
    void Reassociate();
    int NewRecord();
    void DropRecord(int index);
    void UpdateRecord(int index);
    void UpdateRigidbodyFields(Record& r, const Rigidbody& rb);
    bool ComputeShape(const Record& r, Collider& c, PhysicsShapeDef& out);
    PhysicsMeshId MeshFor(const std::shared_ptr<Mesh>& mesh);
    void SyncPoses();
    // A static body was placed at its followed transform's pose.
    static void Placed(Record& r, const Transform& follow);
    void WriteBack();

    Engine* engine_ = nullptr;
    PhysicsSystem* previous_ = nullptr;
    PhysicsWorld world_;
    std::vector<Record> records_;
    std::vector<int> freeRecords_;
    // Indices of the used records, in order: all of them, those of rigid bodies, those of
    // triggers carried by one (made again with the associations).
    std::vector<int> live_;
    std::vector<int> moving_;
    std::vector<int> carried_;
    std::unordered_map<std::uint64_t, MeshEntry> meshes_;  // by Mesh::id()
    std::uint64_t seenGeneration_ = 0;
    // The object hierarchy's and the layers' versions at the last walk over the records: while
    // they stay, no collider's parent or layer can have changed.
    std::uint64_t seenHierarchy_ = 0;
    std::uint64_t seenLayers_ = 0;
    bool parentsMoved_ = true;
    bool layersMoved_ = true;
    bool bindingsStale_ = true;
    std::unique_ptr<ContactDispatcher> dispatcher_;
    std::vector<PhysicsShapeDef> scratchShapes_;
};

}  // namespace lapline
