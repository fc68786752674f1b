#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <LinearMath/btAlignedObjectArray.h>

#include "engine/physics/PhysicsTypes.h"

class btCollisionWorld;
class btPersistentManifold;

namespace lapline {

class PhysicsBody;
class PhysicsLayerMatrix;

// Turns the contacts Bullet holds after a step into enter and exit events, each pair once. It
// keeps the sorted set of touching collider pairs (triggers and solids apart) and compares it
// with the previous step's. A pair starts touching when a contact point reaches the surface
// (distance below 0.001) and keeps touching while Bullet still holds a point for it, so a body
// resting or sliding on a surface, whose contact distance hovers around zero, does not enter
// again and again.
// The sets and scratch arrays keep their capacity: no allocation per step once warmed up.
class PhysicsContactTracker {
public:
    PhysicsContactTracker();
    ~PhysicsContactTracker();

    // Reads the step's contacts and appends its events to `out`. `bodies` is the slot table
    // (null for free slots); `triggerSlots` lists the slots of the triggers.
    void Collect(btCollisionWorld& world, const std::vector<std::unique_ptr<PhysicsBody>>& bodies,
                 std::span<const std::uint32_t> triggerSlots, const PhysicsLayerMatrix& matrix,
                 std::vector<PhysicsEvent>& out);

    // Drops every pair of a slot (the body is going away: no exit event is sent for it).
    void Forget(std::uint32_t slot);
    // Renumbers a body's pairs after its shapes changed; children mapped to -1 are dropped.
    void Remap(std::uint32_t slot, std::span<const int> oldToNewChild);

    std::size_t TouchingTriggerPairs() const { return triggerPairs_.size(); }
    std::size_t TouchingCollisionPairs() const { return collisionPairs_.size(); }

    // Collider keys: slot in the high bits, shape (child) in the low ones.
    static constexpr int kChildBits = 12;
    static constexpr std::uint32_t kMaxChildren = 1u << kChildBits;
    static constexpr std::uint32_t kMaxSlots = 1u << (32 - kChildBits);

private:
    struct Candidate {
        std::uint64_t pair;
        bool trigger;
        const PhysicsBody* a;
        int childA;
        const PhysicsBody* b;
        int childB;
        PhysicsContactPoint point;  // normal from B towards A
    };

    void Process(const btPersistentManifold& manifold, bool trigger, const PhysicsLayerMatrix& matrix);
    void EmitEnter(std::size_t first, std::size_t last, std::vector<PhysicsEvent>& out) const;
    static void EmitExit(std::uint64_t pair, const std::vector<std::unique_ptr<PhysicsBody>>& bodies,
                         std::vector<PhysicsEvent>& out);

    std::vector<std::uint64_t> triggerPairs_;
    std::vector<std::uint64_t> collisionPairs_;
    std::vector<std::uint64_t> nextTriggers_;
    std::vector<std::uint64_t> nextCollisions_;
    std::vector<Candidate> candidates_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
};

}  // namespace lapline
