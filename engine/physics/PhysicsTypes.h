#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

// The vocabulary of the physics server (PhysicsWorld): handles, creation records, ray hits and
// contact events. Plain records only; nothing here knows Bullet or the scene.
namespace lapline {

// A checked handle: the generation catches use after destroy (a reused slot has a new generation).
struct PhysicsBodyId {
    std::uint32_t index = 0xFFFFFFFFu;
    std::uint32_t generation = 0;
    bool IsSet() const { return index != 0xFFFFFFFFu; }
    bool operator==(const PhysicsBodyId&) const = default;
};

struct PhysicsMeshId {
    std::uint32_t index = 0xFFFFFFFFu;
    std::uint32_t generation = 0;
    bool IsSet() const { return index != 0xFFFFFFFFu; }
    bool operator==(const PhysicsMeshId&) const = default;
};

// Static bodies never move by themselves; kinematic bodies are moved by code (teleports) and push
// dynamic bodies; dynamic bodies are simulated.
enum class PhysicsBodyType : std::uint8_t { Static, Kinematic, Dynamic };

enum class PhysicsShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh };

// How AddForce/AddTorque values are applied: Force and Acceleration act over the next step (the
// latter ignores mass); Impulse and VelocityChange change the velocity at once (the latter
// ignores mass).
enum class PhysicsForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

// One shape of a body, placed in the body's local frame. Dimensions are final (any object scale
// already applied), except for meshes, whose scale is baked into a copy of the vertices.
struct PhysicsShapeDef {
    PhysicsShapeType type = PhysicsShapeType::Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule: total height along the local y axis, caps included
    PhysicsMeshId mesh;           // mesh
    glm::vec3 meshScale{1.0f};    // mesh: may be negative (mirrored)
    int layer = 0;                // 0..31, filtered through the layer collision matrix
    std::uint64_t userData = 0;   // handed back in ray hits and contact events
};

struct PhysicsBodyDef {
    PhysicsBodyType type = PhysicsBodyType::Static;
    // A trigger reports overlaps and never pushes anything. A trigger is static or kinematic;
    // a dynamic trigger is created kinematic.
    bool isTrigger = false;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;
    // Drag as mainstream engines define it: each step v *= 1 / (1 + drag * dt).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    glm::bvec3 freezeRotation{false};  // world axes whose rotation is locked
    glm::bvec3 freezePosition{false};  // world axes whose motion is locked
    glm::vec3 linearVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};   // radians per second
};

struct PhysicsRaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    PhysicsBodyId body;
    int shapeIndex = -1;       // index of the shape in the body's shape list
    std::uint64_t userData = 0;
    int triangleIndex = -1;    // over the mesh's triangles in their given order; -1 off meshes
};

// What a ray cast again and again from nearby (a car looking down at the road every step)
// keeps of one mesh between casts: the triangles whose tree boxes meet a box around an earlier
// ray, in tree order, with those boxes. A later ray that lies inside the box can only meet
// triangles of the list, so it is answered from the list without walking the tree, testing the
// very triangles the walk would test, in the same order. Fixed size: filling it never allocates.
struct PhysicsRayCache {
    static constexpr int kMaxTriangles = 48;
    std::uint64_t mesh = 0;  // serial of the mesh shape the list belongs to; 0 for none
    std::uint16_t boxMin[3] = {0, 0, 0};  // the box, in the mesh tree's quantized space
    std::uint16_t boxMax[3] = {0, 0, 0};
    float lastFrom[3] = {0, 0, 0};  // the start of the previous ray, in the mesh's space
    int count = 0;
    int triangles[kMaxTriangles] = {};
    std::uint16_t triangleMin[kMaxTriangles][3] = {};
    std::uint16_t triangleMax[kMaxTriangles][3] = {};
};

enum class PhysicsEventType : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

struct PhysicsContactPoint {
    glm::vec3 point{0.0f};   // midway between the two surfaces
    glm::vec3 normal{0.0f};  // from B towards A
    float separation = 0.0f; // negative when penetrating
};

// One contact event of a step. For trigger events A is the trigger. For collision enter, the
// contact points (at most four) and the relative velocity (A's linear velocity minus B's, taken
// before the step that found the contact) are filled.
struct PhysicsEvent {
    static constexpr int kMaxPoints = 4;
    PhysicsEventType type = PhysicsEventType::TriggerEnter;
    std::uint8_t pointCount = 0;
    PhysicsBodyId bodyA;
    PhysicsBodyId bodyB;
    std::uint64_t userDataA = 0;
    std::uint64_t userDataB = 0;
    glm::vec3 relativeVelocity{0.0f};
    PhysicsContactPoint points[kMaxPoints];
};

}  // namespace lapline
