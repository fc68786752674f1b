/*
 * Turns the contact manifolds of a physics step into enter and exit events by comparing sorted
 * lists of touching shape pairs from one call of Collect to the next. Process reads each manifold,
 * trigger ones first and then solid ones, filling the next lists and the candidates for new pairs;
 * EmitEnter and EmitExit report the differences, and the lists are then swapped. Solid pairs give
 * enter events only. Forget and Remap edit the remembered lists between calls, without reporting
 * anything.
 */
#include "engine/physics/PhysicsContactTracker.h"

#include <algorithm>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsLayerMatrix.h"

namespace lapline {

namespace {

// A contact counts as touching from this distance down. A body set down exactly on a surface
// rests at about zero distance, either side of it; a strict "< 0" would miss it entirely.
constexpr float kTouchDistance = 1e-3f;

// The slot sits above the child bits, so keys order by slot first and then by child. The child
// must be non-negative and below kMaxChildren, or it would spill into the slot's bits.
std::uint32_t ColliderKey(std::uint32_t slot, int child) {
    return (slot << PhysicsContactTracker::kChildBits) | static_cast<std::uint32_t>(child);
}
std::uint32_t SlotOf(std::uint32_t key) { return key >> PhysicsContactTracker::kChildBits; }
int ChildOf(std::uint32_t key) { return static_cast<int>(key & (PhysicsContactTracker::kMaxChildren - 1)); }
// The smaller key goes in the high half, so a pair has one value whichever body comes first: keys
// 7 and 3, in either order, give 3 high and 7 low.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}
std::uint32_t LowKey(std::uint64_t pair) { return static_cast<std::uint32_t>(pair >> 32); }
std::uint32_t HighKey(std::uint64_t pair) { return static_cast<std::uint32_t>(pair & 0xFFFFFFFFu); }

// Process adds a pair once per contact point, so duplicates are normal. The order is what its
// binary search and the merge walk in Collect rely on.
void SortUnique(std::vector<std::uint64_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

// Room for the pairs of a busy scene up front: a step where bodies meet or part does not allocate.
PhysicsContactTracker::PhysicsContactTracker() {
    for (auto* pairs : {&triggerPairs_, &collisionPairs_, &nextTriggers_, &nextCollisions_}) pairs->reserve(512);
    candidates_.reserve(256);
    manifolds_.reserve(16);
}
PhysicsContactTracker::~PhysicsContactTracker() = default;

void PhysicsContactTracker::Collect(btCollisionWorld& world,
                                    const std::vector<std::unique_ptr<PhysicsBody>>& bodies,
                                    std::span<const std::uint32_t> triggerSlots,
                                    const PhysicsLayerMatrix& matrix, std::vector<PhysicsEvent>& out) {
    // After the last swap these hold the pairs of the call before it; clearing drops them but
    // keeps their storage.
    nextTriggers_.clear();
    nextCollisions_.clear();
    candidates_.clear();

    // Triggers: each ghost's own pair cache lists what overlaps its bounds; the narrowphase
    // manifolds of those pairs live in the world's pair cache.
    btOverlappingPairCache* worldPairs = world.getPairCache();
    for (std::uint32_t slot : triggerSlots) {
        const PhysicsBody* trigger = bodies[slot].get();
        if (!trigger || !trigger->ghost) continue;
        btBroadphasePairArray& pairs = trigger->ghost->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            // Overlapping bounds are not yet a contact: a pair unknown to the world's cache, or
            // with no algorithm, has no manifolds to read.
            btBroadphasePair* pair = worldPairs->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
            if (!pair || !pair->m_algorithm) continue;
            // The algorithm appends to the array, so it must be emptied for each pair; resize(0),
            // unlike clear(), keeps the allocation.
            manifolds_.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds_);
            for (int m = 0; m < manifolds_.size(); ++m) Process(*manifolds_[m], true, matrix);
        }
    }

    // Solid contacts: every manifold of the step that does not involve a trigger.
    btDispatcher* dispatcher = world.getDispatcher();
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (!manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse()) continue;
        Process(*manifold, false, matrix);
    }

    SortUnique(nextTriggers_);
    SortUnique(nextCollisions_);
    // Brings the points of one pair together, whichever manifolds they came from, so that each
    // pair gives one event. It also makes the enters come out in ascending pair order.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) {
        return x.pair != y.pair ? x.pair < y.pair : x.trigger < y.trigger;
    });

    // Enters: the candidates are exactly the new pairs, one run per pair and kind.
    for (std::size_t first = 0; first < candidates_.size();) {
        std::size_t last = first + 1;
        while (last < candidates_.size() && candidates_[last].pair == candidates_[first].pair &&
               candidates_[last].trigger == candidates_[first].trigger) {
            ++last;
        }
        EmitEnter(first, last, out);
        first = last;
    }

    // Exits: trigger pairs touching before and not now (both sorted: one merge walk).
    auto now = nextTriggers_.begin();
    // With {3, 5, 9} before and {3, 9} now, 3 matches, 5 finds the walk already at 9 and exits,
    // and 9 matches.
    for (std::uint64_t pair : triggerPairs_) {
        while (now != nextTriggers_.end() && *now < pair) ++now;
        if (now != nextTriggers_.end() && *now == pair) continue;
        EmitExit(pair, bodies, out);
    }

    // Must follow the exits, which still read the old list. The new lists are sorted by now, as
    // the next call's searches need.
    std::swap(triggerPairs_, nextTriggers_);
    std::swap(collisionPairs_, nextCollisions_);
}

// Starting and staying in touch have different limits. A new pair needs a point closer than
// kTouchDistance, while a known pair lasts as long as any accepted point remains in the manifold.
// At a distance of 0.005 a new pair is ignored but a known one is kept, so a body hovering around
// the limit does not enter again and again.
void PhysicsContactTracker::Process(const btPersistentManifold& manifold, bool trigger,
                                    const PhysicsLayerMatrix& matrix) {
    const auto* a = static_cast<const PhysicsBody*>(manifold.getBody0()->getUserPointer());
    const auto* b = static_cast<const PhysicsBody*>(manifold.getBody1()->getUserPointer());
    // A body waiting to be destroyed adds no pairs, so its remembered trigger pairs end as exits
    // if its slot is still filled when Collect compares the lists.
    if (!a || !b || a->pendingDestroy || b->pendingDestroy) return;
    const std::vector<std::uint64_t>& before = trigger ? triggerPairs_ : collisionPairs_;
    std::vector<std::uint64_t>& touching = trigger ? nextTriggers_ : nextCollisions_;
    const int count = manifold.getNumContacts();
    for (int j = 0; j < count; ++j) {
        const btManifoldPoint& pt = manifold.getContactPoint(j);
        const int ca = a->ChildFromIds(pt.m_partId0, pt.m_index0);
        const int cb = b->ChildFromIds(pt.m_partId1, pt.m_index1);
        if (ca < 0 || cb < 0) continue;
        // Bodies filter on the union of their shapes' layers; each shape pair is checked here.
        if (!matrix.Collides(a->children[static_cast<std::size_t>(ca)].layer,
                             b->children[static_cast<std::size_t>(cb)].layer)) {
            continue;
        }
        const std::uint64_t pair = PairKey(ColliderKey(a->slot, ca), ColliderKey(b->slot, cb));
        const bool wasTouching = std::binary_search(before.begin(), before.end(), pair);
        if (!wasTouching && pt.getDistance() >= kTouchDistance) continue;
        touching.push_back(pair);
        if (wasTouching) continue;
        Candidate c{pair, trigger, a, ca, b, cb, {}};
        // The midpoint between the two surfaces: heights of 0 and -0.02 give -0.01.
        c.point.point = bullet::ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        c.point.normal = bullet::ToGlm(pt.m_normalWorldOnB);
        c.point.separation = pt.getDistance();
        candidates_.push_back(c);
    }
}

void PhysicsContactTracker::EmitEnter(std::size_t first, std::size_t last, std::vector<PhysicsEvent>& out) const {
    const Candidate& c0 = candidates_[first];
    PhysicsEvent e;
    e.type = c0.trigger ? PhysicsEventType::TriggerEnter : PhysicsEventType::CollisionEnter;
    // A is the lower collider key, except that a trigger event puts the trigger first.
    const bool lowIsA = ColliderKey(c0.a->slot, c0.childA) == LowKey(c0.pair);
    bool swap = !lowIsA;
    // A trigger pair whose lower key is not the trigger is turned round. When both bodies are
    // triggers, the lower key stays first.
    if (c0.trigger) {
        const PhysicsBody* low = lowIsA ? c0.a : c0.b;
        if (!low->isTrigger) swap = !swap;
    }
    const PhysicsBody* a = swap ? c0.b : c0.a;
    const PhysicsBody* b = swap ? c0.a : c0.b;
    const int ca = swap ? c0.childB : c0.childA;
    const int cb = swap ? c0.childA : c0.childB;
    e.bodyA = a->Id();
    e.bodyB = b->Id();
    e.userDataA = a->children[static_cast<std::size_t>(ca)].userData;
    e.userDataB = b->children[static_cast<std::size_t>(cb)].userData;
    if (!c0.trigger) {
        // Taken from one stored velocity per body, so it is the same for all points of the event:
        // 10 for A and -5 for B along an axis give 15.
        e.relativeVelocity = a->velocityBeforeStep - b->velocityBeforeStep;
        for (std::size_t i = first; i < last && e.pointCount < PhysicsEvent::kMaxPoints; ++i) {
            // Every candidate of a run has the same two objects, but the manifold may list them
            // the other way round: orient each normal from B towards A.
            const bool flip = (candidates_[i].a != a);
            PhysicsContactPoint p = candidates_[i].point;
            if (flip) p.normal = -p.normal;
            e.points[e.pointCount++] = p;
        }
    }
    out.push_back(e);
}

// Gives no event when either slot is empty. The child indices in the key are used unchecked, so
// they must still fit the body's children; Remap keeps them in step when the shapes change.
void PhysicsContactTracker::EmitExit(std::uint64_t pair, const std::vector<std::unique_ptr<PhysicsBody>>& bodies,
                                     std::vector<PhysicsEvent>& out) {
    std::uint32_t ka = LowKey(pair);
    std::uint32_t kb = HighKey(pair);
    const PhysicsBody* a = bodies[SlotOf(ka)].get();
    const PhysicsBody* b = bodies[SlotOf(kb)].get();
    if (!a || !b) return;
    // Puts the trigger first, as EmitEnter does. Bodies and keys are swapped together so that each
    // child is looked up in its own body.
    if (!a->isTrigger) {
        std::swap(a, b);
        std::swap(ka, kb);
    }
    PhysicsEvent e;
    e.type = PhysicsEventType::TriggerExit;
    e.bodyA = a->Id();
    e.bodyB = b->Id();
    e.userDataA = a->children[static_cast<std::size_t>(ChildOf(ka))].userData;
    e.userDataB = b->children[static_cast<std::size_t>(ChildOf(kb))].userData;
    out.push_back(e);
}

// Without this, a new body in the same slot would inherit the old pairs and miss its enter events.
// Erasing keeps the remaining pairs sorted.
void PhysicsContactTracker::Forget(std::uint32_t slot) {
    auto involves = [slot](std::uint64_t pair) {
        return SlotOf(LowKey(pair)) == slot || SlotOf(HighKey(pair)) == slot;
    };
    std::erase_if(triggerPairs_, involves);
    std::erase_if(collisionPairs_, involves);
}

// Entry i of the table is the new index of old child i; a negative or absent entry drops the
// child's pairs with no exit event. With {0, -1, 1}, child 2 becomes 1 and pairs of child 1 are
// forgotten.
void PhysicsContactTracker::Remap(std::uint32_t slot, std::span<const int> oldToNewChild) {
    auto remapKey = [&](std::uint32_t key, bool& drop) {
        if (SlotOf(key) != slot) return key;
        const int child = ChildOf(key);
        const int mapped = child < static_cast<int>(oldToNewChild.size()) ? oldToNewChild[static_cast<std::size_t>(child)] : -1;
        if (mapped < 0) {
            drop = true;
            return key;
        }
        return ColliderKey(slot, mapped);
    };
    for (auto* set : {&triggerPairs_, &collisionPairs_}) {
        std::size_t kept = 0;
        for (std::uint64_t pair : *set) {
            bool drop = false;
            const std::uint32_t lo = remapKey(LowKey(pair), drop);
            const std::uint32_t hi = remapKey(HighKey(pair), drop);
            // Kept pairs are written over the front of the same list, never ahead of the one being
            // read. The key is built afresh because a new child index can change which half is
            // lower.
            if (!drop) (*set)[kept++] = PairKey(lo, hi);
        }
        set->resize(kept);
        // New indices can break the order, and two old children mapped to one can leave equal
        // pairs.
        SortUnique(*set);
    }
}

}  // namespace lapline
