/*
 * Wraps a Bullet dynamics world behind ids made of a slot index and a generation, so callers never
 * hold Bullet objects. A body is validated, given a slot, built, filtered and added to the world;
 * edits that change its group, shapes or type take it out, change it and add it back, or patch its
 * broadphase proxy in place. Step applies deferred work to the moving bodies, refreshes stale
 * bounds, runs Bullet once and collects contact events. Listeners read those events between
 * BeginDispatch and EndDispatch, and destruction asked for in that span waits until its end.
 * Per-layer counts of solid bodies and the list of stale bounds are shared by the add, remove,
 * query and step code.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsBoxTriangleAlgorithm.h"
#include "engine/physics/PhysicsContactTracker.h"
#include "engine/physics/PhysicsMeshRegistry.h"
#include "engine/physics/PhysicsMeshShape.h"
#include "engine/physics/PhysicsPairFilter.h"
#include "engine/physics/PhysicsRayCallback.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace lapline {

namespace {

// Floor for a body's mass: CreateBody and SetMass raise a smaller positive mass to it, so 1e-9
// becomes 1e-6.
constexpr float kMinMass = 1e-6f;
// The step length assumed for damping until the first Step gives a real one; the warm-up step uses
// it too.
constexpr float kDefaultStep = 0.02f;
// Ray lengths are capped (an "infinite" ray would lose all precision in Bullet's hit fraction).
constexpr float kMaxRayDistance = 1e5f;

// One NaN or infinite component is enough to fail. Public calls test with this before a vector
// reaches Bullet, where a NaN would spread through the solver to other bodies.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A usable rotation: finite and not (near) zero; returned normalised.
bool UsableRotation(const glm::quat& q, glm::quat& out) {
    // A huge component overflows the sum to infinity and is refused like a NaN. A quaternion of
    // (0, 0, 0, 2) gives 4 and comes out divided by 2. The length is taken before out is written,
    // so one object may serve as both arguments, as in CreateBody.
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!std::isfinite(len2) || len2 < 1e-12f) return false;
    out = q / std::sqrt(len2);
    return true;
}

// A mask to multiply a velocity by: a locked axis gives 0, a free one 1. With only y locked the
// result is (1, 0, 1), which removes vertical motion and keeps the rest.
btVector3 Factor(const glm::bvec3& locked) {
    return btVector3(locked.x ? 0.0f : 1.0f, locked.y ? 0.0f : 1.0f, locked.z ? 0.0f : 1.0f);
}

// Bullet's pair cache (and the hash table beside it) grows one doubling at a time as pairs
// appear; room for a busy scene up front keeps steps where bodies meet from allocating. Made
// before any callback is installed: the stand-in proxies belong to no body.
void PresizePairCache(btOverlappingPairCache& cache, int pairs) {
    // Proxy 0 is paired with each of the others, so 1024 pairs take 1025 proxies. Their ids must
    // differ, because the cache finds a pair by the ids of its two proxies.
    std::vector<btBroadphaseProxy> proxies(static_cast<std::size_t>(pairs) + 1);
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        proxies[i].m_uniqueId = static_cast<int>(i) + 1;
        // Group and mask with all bits set pass Bullet's default filter test; a pair that failed
        // it would not be added and no room would be made.
        proxies[i].m_collisionFilterGroup = -1;
        proxies[i].m_collisionFilterMask = -1;
    }
    for (std::size_t i = 1; i < proxies.size(); ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
    // Removing the pairs empties the cache but leaves its storage at the grown size. No collision
    // algorithm was made for them, so there is nothing for a dispatcher to free and null will do.
    for (std::size_t i = 1; i < proxies.size(); ++i) cache.removeOverlappingPair(&proxies[0], &proxies[i], nullptr);
}

// Bullet's solver keeps its working lists between steps and grows them as contacts come;
// sized for a busy scene up front, a step where bodies meet does not allocate.
// The walk of the broadphase trees when a body's filter changes; room made once, with the world.
btAlignedObjectArray<const btDbvtNode*>& TreeStack() {
    // One stack for the whole process, shared by each PhysicsWorld. ChangeLayers uses it as
    // scratch during a tree walk, so its contents mean nothing between calls and two walks must
    // not run at once.
    static btAlignedObjectArray<const btDbvtNode*> stack;
    return stack;
}

// The solver's pools are protected members of Bullet's class, so a subclass is what can reach
// them. Nothing about the solving itself changes.
class PresizedSolver final : public btSequentialImpulseConstraintSolver {
public:
    PresizedSolver() {
        // Reserving sets capacity and leaves the size at zero, so the solver still starts with
        // empty lists. A step that needs more than these numbers grows them as usual.
        m_tmpSolverBodyPool.reserve(128);
        for (btConstraintArray* pool : {&m_tmpSolverContactConstraintPool, &m_tmpSolverNonContactConstraintPool,
                                        &m_tmpSolverContactFrictionConstraintPool,
                                        &m_tmpSolverContactRollingFrictionConstraintPool}) {
            pool->reserve(512);
        }
        for (auto* order : {&m_orderTmpConstraintPool, &m_orderNonContactConstraintPool, &m_orderFrictionConstraintPool})
            order->reserve(512);
        m_tmpConstraintSizesPool.reserve(64);
    }
};

// Bullet's world, less a step's work that is thrown away for our bodies: for its continuous
// collision detection, the step works out each moving body's next pose once more (besides the
// two it keeps) and uses it only for bodies given a motion threshold, which ours never are.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // Looks for one body with a motion threshold and, on finding it, hands the whole step to
    // Bullet's version. Without one, just the two side effects the rest of the step relies on are
    // kept: the old predictive contacts are released and the hit fractions reset.
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
                btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
                return;
            }
        }
        // What Bullet's own does for bodies without a threshold.
        releasePredictiveContacts();
        // A hit fraction of 1 stands for the full motion of the step. A smaller value left from an
        // earlier step would otherwise linger on the body.
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
};

// Bullet keeps the working lists of a step (manifolds, islands, solver rows) between steps and
// grows them as contacts come. One step of a heap of touching boxes, taken out again at once,
// makes room for a busy race before its first step. Run before any callback is installed: the
// boxes belong to no body of ours.
void WarmUp(btDiscreteDynamicsWorld& world) {
    // The boxes form a grid of 8 columns and 6 rows. Their half extents are 1, so each is 2 wide,
    // and at a spacing of 1.5 neighbours overlap by 0.5 and are sure to produce contacts. Box 13
    // lands in column 5, row 1, at (7.5, 0, 1.5).
    constexpr int kBoxes = 48;
    // Declared before the bodies that point at it, so it is destroyed after them.
    btBoxShape box(btVector3(1, 1, 1));
    btVector3 inertia(0, 0, 0);
    box.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        // With no motion state, Bullet takes the starting pose from the construction info, which
        // is why the transform is filled in there.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(1.5f * static_cast<float>(i % 8), 0.0f, 1.5f * static_cast<float>(i / 8)));
        boxes.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(boxes.back().get());
    }
    // With zero as the most substeps, Bullet runs a single step of exactly the time given instead
    // of cutting it into fixed slices.
    world.stepSimulation(kDefaultStep, 0);
    // The world holds plain pointers to these bodies, so they must leave it before the vector
    // destroys them.
    for (auto& b : boxes) world.removeRigidBody(b.get());
}

}  // namespace

// Builds Bullet's parts in the order they depend on each other: configuration, dispatcher,
// broadphase, solver, then the world that takes them all. The warm-up and the presizing of the
// pair cache come before our pair filter is installed, and the room they make remains afterwards.
PhysicsWorld::PhysicsWorld() {
    pairFilter_ = std::make_unique<PhysicsPairFilter>();
    ghostPairs_ = std::make_unique<btGhostPairCallback>();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    boxTriangle_ = std::make_unique<PhysicsBoxTriangleAlgorithm::CreateFunc>();
    // Bullet looks an algorithm up by the ordered pair of shape types, so box against triangle and
    // triangle against box are registered separately. One create function serves both, and it must
    // live as long as the dispatcher points at it.
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, boxTriangle_.get());
    dispatcher_->registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, boxTriangle_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<PresizedSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    WarmUp(*world_);
    world_->setGravity(bullet::ToBt(gravity_));
    // Sleeping (static) objects keep their bounds; teleports refresh them explicitly.
    world_->setForceUpdateAllAabbs(false);
    PresizePairCache(*broadphase_->getOverlappingPairCache(), 1024);
    TreeStack().reserve(256);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
    // Bullet tells ghost objects about their overlaps through this callback; without it the pair
    // lists of triggers would stay empty.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairs_.get());
    tracker_ = std::make_unique<PhysicsContactTracker>();
    events_.reserve(128);
    staleBounds_.reserve(256);
    movingSlots_.reserve(256);
    meshes_ = std::make_unique<PhysicsMeshRegistry>();
    PhysicsMeshShape::InstallInternalEdgeCallback();
    // Bodies created before the first Step get their damping worked out for this length. Step
    // works it out again if its own dt differs.
    dampingDt_ = kDefaultStep;
}

// Each body leaves through Release, so Bullet's world no longer points at any of them when the
// members are destroyed. Release empties a slot without resizing bodies_, so the loop over it
// stays valid.
PhysicsWorld::~PhysicsWorld() {
    dispatching_ = false;
    for (auto& body : bodies_) {
        if (body) Release(*body);
    }
}

// ---- meshes ----

PhysicsMeshId PhysicsWorld::CreateMesh(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices) {
    return meshes_->Create(vertices, indices);
}

void PhysicsWorld::DestroyMesh(PhysicsMeshId mesh) { meshes_->Destroy(mesh); }

bool PhysicsWorld::IsValid(PhysicsMeshId mesh) const { return meshes_->IsValid(mesh); }

// ---- bodies ----

bool PhysicsWorld::BuildShapes(PhysicsBody& body, std::span<const PhysicsShapeDef> shapes) {
    // Too many shapes is refused before anything is changed: the body keeps the shapes it has and
    // the result is false. Other faults in a shape are repaired further down, and the build goes
    // on.
    if (shapes.size() > PhysicsContactTracker::kMaxChildren) {
        Log::Error("Physics: a body holds at most " + std::to_string(PhysicsContactTracker::kMaxChildren) +
                   " shapes");
        return false;
    }
    // Repairs are made on a copy, so the caller's shapes are not altered. The meshes list runs
    // parallel to it and stays null where a shape is not a mesh.
    std::vector<PhysicsShapeDef> defs(shapes.begin(), shapes.end());
    std::vector<std::shared_ptr<PhysicsMeshShape>> meshes(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        PhysicsShapeDef& def = defs[i];
        if (!PhysicsLayerMatrix::IsValidLayer(def.layer)) {
            Log::Error("Physics: shape layer " + std::to_string(def.layer) + " is outside 0-31; using layer 0");
            def.layer = 0;
        }
        glm::quat q;
        // One bad value resets the centre, rotation and sizes together, since a half-repaired
        // shape could end up anywhere. Type, layer, mesh, mesh scale and user data are kept.
        if (!Finite(def.center) || !UsableRotation(def.rotation, q) || !Finite(def.halfExtents) ||
            !std::isfinite(def.radius) || !std::isfinite(def.height)) {
            Log::Error("Physics: a shape has a non-finite placement or size; placed at the body's origin");
            def.center = glm::vec3(0.0f);
            q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            def.halfExtents = glm::vec3(0.5f);
            def.radius = 0.5f;
            def.height = 2.0f;
        }
        // From here on the stored rotation has unit length, whatever length the caller passed.
        def.rotation = q;
        if (def.type == PhysicsShapeType::Mesh) meshes[i] = meshes_->Resolve(def.mesh, def.meshScale);
    }
    body.SetShapes(defs, meshes);
    if (body.meshChild >= 0 && body.type == PhysicsBodyType::Dynamic && !body.isTrigger) {
        Log::Warning("Physics: a triangle mesh on a dynamic body collides with convex shapes only");
    }
    return true;
}

// Works on a copy of the definition. A bad pose or a lack of slots yields a default id, while a
// bad mass or drag is replaced and creation goes on. The filter is computed before the body joins
// the world, because its group and mask are handed to Bullet at that moment.
PhysicsBodyId PhysicsWorld::CreateBody(const PhysicsBodyDef& def, std::span<const PhysicsShapeDef> shapes) {
    PhysicsBodyDef d = def;
    if (!Finite(d.position) || !UsableRotation(d.rotation, d.rotation)) {
        Log::Error("Physics: a body needs a finite position and a non-zero rotation; not created");
        return {};
    }
    // The negated comparison also catches NaN, which fails every ordinary one. A mass of -3
    // becomes 1e-6, while NaN or infinity becomes 1. A body that is not dynamic is corrected
    // without a warning.
    if (!(d.mass >= kMinMass) || !std::isfinite(d.mass)) {
        if (d.type == PhysicsBodyType::Dynamic) Log::Warning("Physics: body mass must be positive; clamped");
        d.mass = std::isfinite(d.mass) ? std::max(d.mass, kMinMass) : 1.0f;
    }
    if (!(d.drag >= 0.0f) || !std::isfinite(d.drag)) d.drag = 0.0f;
    if (!(d.angularDrag >= 0.0f) || !std::isfinite(d.angularDrag)) d.angularDrag = 0.0f;

    std::uint32_t slot;
    // The slot freed last is used first. Its generation was raised when the former body left, so
    // ids of that body do not match the new one.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // The limit concerns growth alone; a freed slot can still be used once it is reached.
        // bodies_ and generations_ grow together, so that a slot indexes both.
        if (bodies_.size() >= PhysicsContactTracker::kMaxSlots) {
            Log::Error("Physics: too many bodies");
            return {};
        }
        slot = static_cast<std::uint32_t>(bodies_.size());
        bodies_.emplace_back();
        generations_.push_back(0);
    }
    auto body = std::make_unique<PhysicsBody>(slot, generations_[slot], d);
    PhysicsBody& b = *body;
    BuildShapes(b, shapes);
    b.ApplyType(b.type);
    b.ApplyLocks();
    b.ApplyGravity(gravity_);
    b.ApplyDamping(dampingDt_);
    if (b.IsDynamic() && Finite(d.linearVelocity) && Finite(d.angularVelocity)) {
        b.rigidBody->setLinearVelocity(bullet::ToBt(d.linearVelocity) * Factor(b.freezePosition));
        b.rigidBody->setAngularVelocity(bullet::ToBt(d.angularVelocity) * Factor(b.freezeRotation));
    }
    b.ComputeFilter(matrix_);
    if (b.ghost) {
        // A trigger lists what overlaps it; room up front, so that bodies crossing it do not allocate.
        PresizePairCache(*b.ghost->getOverlappingPairCache(), 32);
        b.ghost->getOverlappingPairs().reserve(32);
    }
    // Moving the pointer does not move the body, so the reference b stays valid afterwards.
    bodies_[slot] = std::move(body);
    AddToWorld(b);
    if (b.isTrigger) triggerSlots_.push_back(slot);
    // Step uses rigidBody of each slot in this list without testing it, so a slot belongs here
    // only while its body has a rigid body and is not static. SetBodyType and Release keep the
    // list to that rule.
    if (b.rigidBody && b.type != PhysicsBodyType::Static) movingSlots_.push_back(slot);
    ++bodyCount_;
    return b.Id();
}

// Keeps, for each layer, the number of solid bodies in the world whose group has that layer's bit;
// OnlySolidBodyOn reads it. A group of 9 has bits 0 and 3, so it changes the counts of layers 0
// and 3. Triggers are left out. The group must be the same when a body is counted out as when it
// was counted in.
void PhysicsWorld::CountLayers(const PhysicsBody& body, int delta) {
    if (body.isTrigger) return;
    for (int layer = 0; layer < 32; ++layer) {
        if (static_cast<std::uint32_t>(body.group) >> layer & 1u) solidOnLayer_[layer] += delta;
    }
}

// Does nothing for a body already in the world, so a body is not counted twice. A rigid body goes
// in as such; a body without one is a trigger's ghost object.
void PhysicsWorld::AddToWorld(PhysicsBody& body) {
    if (body.inWorld) return;
    if (body.rigidBody) {
        world_->addRigidBody(body.rigidBody.get(), body.group, body.mask);
        // Adding forces the world's gravity onto bodies that do not opt out; keep ours.
        body.ApplyGravity(gravity_);
    } else {
        world_->addCollisionObject(body.ghost.get(), body.group, body.mask);
    }
    body.inWorld = true;
    // The slot may still be listed in staleBounds_; with the flag down, RefreshBounds drops that
    // entry.
    body.boundsStale = false;  // added with bounds of its pose
    CountLayers(body, 1);
}

// Must run before ComputeFilter gives the body a new group, since the counts are lowered by the
// group it has now. Calling it for a body outside the world does nothing.
void PhysicsWorld::RemoveFromWorld(PhysicsBody& body) {
    if (!body.inWorld) return;
    if (body.rigidBody) {
        world_->removeRigidBody(body.rigidBody.get());
    } else {
        world_->removeCollisionObject(body.ghost.get());
    }
    body.inWorld = false;
    CountLayers(body, -1);
}

// The single way out for a body: it undoes each link other objects have to it, destroys it and
// frees the slot. The reference passed in is dead once the slot is reset, so the slot number is
// copied first.
void PhysicsWorld::Release(PhysicsBody& body) {
    const std::uint32_t slot = body.slot;
    RemoveFromWorld(body);
    // Ignored pairs are recorded on both sides. If the partner kept this slot in its list, it
    // would seem to ignore whichever body takes the slot next.
    for (std::uint32_t other : body.ignored) {
        PhysicsBody* o = bodies_[other].get();
        if (!o) continue;
        o->Object()->setIgnoreCollisionCheck(body.Object(), false);
        std::erase(o->ignored, slot);
    }
    // The tracker and the two slot lists go by slot number, so they let go before the slot is
    // offered again.
    tracker_->Forget(slot);
    if (body.isTrigger) std::erase(triggerSlots_, slot);
    std::erase(movingSlots_, slot);
    bodies_[slot].reset();
    // Makes old ids invalid. If slot 5 held generation 0, it now holds 1, and an id with index 5
    // and generation 0 fails IsValid even after a new body moves in.
    ++generations_[slot];
    freeSlots_.push_back(slot);
    --bodyCount_;
}

void PhysicsWorld::DestroyBody(PhysicsBodyId id) {
    PhysicsBody* body = Find(id, "DestroyBody");
    if (!body) return;
    if (dispatching_) {
        // Listeners are walking the events; the body goes when the walk ends.
        body->pendingDestroy = true;
        // Once marked, the body fails IsValid, so a second DestroyBody in the same walk logs an
        // error and does not queue the slot again. The slot is not free yet, so a body created by
        // a listener cannot take it.
        pendingDestroy_.push_back(body->slot);
        return;
    }
    Release(*body);
}

// A body waiting to be destroyed already counts as gone, although its object and slot last until
// EndDispatch. This check logs nothing, unlike Find.
bool PhysicsWorld::IsValid(PhysicsBodyId id) const {
    if (id.index >= bodies_.size()) return false;
    const PhysicsBody* body = bodies_[id.index].get();
    return body && body->generation == id.generation && !body->pendingDestroy;
}

// Turns an id into a body, or logs the operation's name and returns null. The world keeps
// ownership, and the pointer must not outlive a call that may release the body.
PhysicsBody* PhysicsWorld::Find(PhysicsBodyId id, const char* operation) const {
    if (!IsValid(id)) {
        Log::Error(std::string("Physics: ") + operation + " on a destroyed or unknown body");
        return nullptr;
    }
    return bodies_[id.index].get();
}

// A bad id is logged by Find, while a valid body that is not dynamic gives null in silence.
// Callers use rigidBody of the result untested, so being dynamic must imply having one.
PhysicsBody* PhysicsWorld::FindDynamic(PhysicsBodyId id, const char* operation) const {
    PhysicsBody* body = Find(id, operation);
    // Velocities and forces only mean something for simulated bodies; elsewhere they are ignored,
    // as in mainstream engines.
    return body && body->IsDynamic() ? body : nullptr;
}

namespace {
bool Close(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max(1.f, std::max(std::abs(a), std::abs(b))); }
bool Close(const glm::vec3& a, const glm::vec3& b) { return Close(a.x, b.x) && Close(a.y, b.y) && Close(a.z, b.z); }
// Compares components, not rotations: q and -q turn a body the same way but count as different
// here.
bool Close(const glm::quat& a, const glm::quat& b) {
    return Close(a.x, b.x) && Close(a.y, b.y) && Close(a.z, b.z) && Close(a.w, b.w);
}

// Offers every proxy whose bounds meet `proxy`'s to the pair cache, which keeps those the
// filter lets through (and the pairs it has already).
struct PairOffer final : btDbvt::ICollide {
    PairOffer(btBroadphaseProxy* proxy, btOverlappingPairCache& cache) : proxy(proxy), cache(cache) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        // The walk also meets the proxy's own leaf, since its bounds overlap themselves; a body
        // must not be paired with itself.
        if (other != proxy) cache.addOverlappingPair(proxy, other);
    }
    btBroadphaseProxy* proxy;
    btOverlappingPairCache& cache;
};

// Drops the pairs of `proxy` that its filter no longer lets through.
struct PairDrop final : btOverlapCallback {
    PairDrop(btBroadphaseProxy* proxy, btOverlappingPairCache& cache) : proxy(proxy), cache(cache) {}
    // Returning true tells the cache to remove the pair. Pairs without this proxy, and those the
    // filter still allows, give false and stay.
    bool processOverlap(btBroadphasePair& pair) override {
        return (pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy) &&
               !cache.needsBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }
    btBroadphaseProxy* proxy;
    btOverlappingPairCache& cache;
};
}  // namespace

void PhysicsWorld::ChangeLayers(PhysicsBody& body, std::span<const PhysicsShapeDef> shapes) {
    if (!body.inWorld) {
        body.SetLayers(shapes);
        body.ComputeFilter(matrix_);
        AddToWorld(body);
        return;
    }
    // In place, as Bullet would see it after taking the body out and putting it back: its proxy's
    // filter changes, pairs it no longer allows go, pairs it now allows come — without making
    // the proxy again (nor allocating), and keeping the contacts of the pairs that stay.
    CountLayers(body, -1);
    // The count was lowered under the old group just above and is raised under the new one below,
    // so the per-layer numbers follow the change.
    body.SetLayers(shapes);
    body.ComputeFilter(matrix_);
    CountLayers(body, 1);
    btCollisionObject* object = body.Object();
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!proxy) return;
    // The proxy carries its own copy of group and mask from when it was added. It is updated
    // before the two walks below, so that the filter meets the new values when asked about each
    // pair.
    proxy->m_collisionFilterGroup = body.group;
    proxy->m_collisionFilterMask = body.mask;
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    PairDrop drop(proxy, cache);
    cache.processAllOverlappingPairs(&drop, dispatcher_.get());
    PairOffer offer(proxy, cache);
    // These are the bounds the broadphase last saw. If the pose was set since, the body is still
    // marked stale and its bounds and pairs are brought up to date later.
    const btDbvtVolume bounds = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    // Bullet's broadphase keeps two trees, one for objects that moved lately and one for those at
    // rest. A partner may be in either, so both are walked.
    for (btDbvt& tree : broadphase_->m_sets) tree.collideTVNoStackAlloc(tree.m_root, bounds, TreeStack(), offer);
}

void PhysicsWorld::SetShapes(PhysicsBodyId id, std::span<const PhysicsShapeDef> shapes) {
    PhysicsBody* body = Find(id, "SetShapes");
    if (!body) return;
    // The same shapes on other layers (a stopped car moved to a layer of its own): only the
    // filter changes, without building anything (nor allocating).
    const std::vector<PhysicsShapeDef>& had = body->ShapeDefs();
    // Starts from an equal count, and the first difference ends the loop. An invalid layer also
    // counts as a difference, which sends the shapes to BuildShapes, where it is reported and
    // replaced.
    bool layersOnly = had.size() == shapes.size();
    for (std::size_t i = 0; layersOnly && i < shapes.size(); ++i) {
        const PhysicsShapeDef& a = had[i];
        const PhysicsShapeDef& b = shapes[i];
        // Within rounding: a moving body's shapes, worked out again in its frame, differ in the
        // last bits.
        layersOnly = PhysicsLayerMatrix::IsValidLayer(b.layer) && a.type == b.type && a.mesh == b.mesh &&
                     a.userData == b.userData && Close(a.center, b.center) && Close(a.rotation, b.rotation) &&
                     Close(a.halfExtents, b.halfExtents) && Close(a.radius, b.radius) && Close(a.height, b.height) &&
                     Close(a.meshScale, b.meshScale);
    }
    if (layersOnly) {
        ChangeLayers(*body, shapes);
        return;
    }
    // A copy, because BuildShapes replaces the children while the matching below still needs the
    // old ones.
    const std::vector<PhysicsBody::Child> before = body->children;
    RemoveFromWorld(*body);
    BuildShapes(*body, shapes);
    // Pairs that were touching stay touching when their shape is still there (same user data).
    std::vector<int> oldToNew(before.size(), -1);
    std::vector<bool> taken(body->children.size(), false);
    // Each old child takes the first unclaimed new child with the same user data, or stays at -1.
    // Old data A, A, B against new B, A gives 1, -1, 0: the first A takes the only new one, the
    // second finds it taken, and B moves to the front.
    for (std::size_t o = 0; o < before.size(); ++o) {
        for (std::size_t n = 0; n < body->children.size(); ++n) {
            if (!taken[n] && body->children[n].userData == before[o].userData) {
                oldToNew[o] = static_cast<int>(n);
                taken[n] = true;
                break;
            }
        }
    }
    tracker_->Remap(body->slot, oldToNew);
    // Mass comes before gravity, which is kept as a force scaled by mass, and the filter comes
    // before the body is added with its new group.
    body->ApplyMass();
    body->ApplyGravity(gravity_);
    body->ComputeFilter(matrix_);
    AddToWorld(*body);
}

int PhysicsWorld::ShapeCount(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "ShapeCount");
    return body ? static_cast<int>(body->children.size()) : 0;
}

void PhysicsWorld::SetBodyType(PhysicsBodyId id, PhysicsBodyType type) {
    PhysicsBody* body = Find(id, "SetBodyType");
    if (!body) return;
    // A trigger cannot be simulated, so a request for dynamic becomes kinematic. The test for no
    // change comes after this, so asking a kinematic trigger to be dynamic does nothing.
    if (body->isTrigger && type == PhysicsBodyType::Dynamic) type = PhysicsBodyType::Kinematic;
    if (body->type == type) return;
    // Bullet sorts bodies into static and moving lists when they are added: re-add.
    RemoveFromWorld(*body);
    body->ApplyType(type);
    body->ApplyLocks();
    body->ApplyDamping(dampingDt_);
    AddToWorld(*body);
    // Erased first and then added if needed, so a change from kinematic to dynamic does not list
    // the slot twice.
    std::erase(movingSlots_, body->slot);
    if (body->rigidBody && type != PhysicsBodyType::Static) movingSlots_.push_back(body->slot);
    if (!body->RootMatchesMotion()) RebuildShapes(*body);
}

PhysicsBodyType PhysicsWorld::GetBodyType(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetBodyType");
    return body ? body->type : PhysicsBodyType::Static;
}

bool PhysicsWorld::IsTrigger(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "IsTrigger");
    return body && body->isTrigger;
}

// ---- placement ----

void PhysicsWorld::SetPose(PhysicsBodyId id, const glm::vec3& position, const glm::quat& rotation) {
    PhysicsBody* body = Find(id, "SetPose");
    if (!body) return;
    glm::quat q;
    if (!Finite(position) || !UsableRotation(rotation, q)) {
        Log::Error("Physics: SetPose needs a finite position and a non-zero rotation");
        return;
    }
    // Callers speak of the body's own pose, while Bullet's object sits in a frame of its own.
    // FrameOf converts one to the other, and the getters read back through Pose and PoseOrigin.
    const btTransform pose = body->FrameOf(bullet::ToBt(position, q));
    btCollisionObject* object = body->Object();
    object->setWorldTransform(pose);
    // A kinematic body keeps its previous pose: Bullet derives its velocity from the move, so
    // it pushes what it moves into. Anything else is placed outright.
    if (body->rigidBody && body->type != PhysicsBodyType::Kinematic) {
        body->rigidBody->setInterpolationWorldTransform(pose);
    }
    // The broadphase bounds follow when something looks at them (a step, a ray on the body's
    // layers): a body turned several times between two steps is re-sorted once.
    if (body->inWorld && !body->boundsStale) {
        // The flag keeps further moves from listing the slot again before its bounds are
        // refreshed.
        body->boundsStale = true;
        staleBounds_.push_back(body->slot);
    }
}

// Brings the broadphase up to date for moved bodies on the given layers and keeps the others
// listed for later. The list is packed in place: if slots 4, 7 and 9 are listed and only 7 is off
// the mask, 7 moves to the front and the list shrinks to one. It is const because rays, which are
// queries, need it too.
void PhysicsWorld::RefreshBounds(std::uint32_t layerMask, bool stepping) const {
    std::size_t kept = 0;
    for (const std::uint32_t slot : staleBounds_) {
        PhysicsBody* body = bodies_[slot].get();
        if (!body || !body->boundsStale) continue;  // gone, or a new body in a freed slot
        if ((static_cast<std::uint32_t>(body->group) & layerMask) == 0) {
            staleBounds_[kept++] = slot;
            continue;
        }
        // The flag also drops for a body outside the world, which gets fresh bounds when it is
        // added again.
        body->boundsStale = false;
        // A step refreshes the bounds of every awake body itself.
        if (body->inWorld && !(stepping && body->Object()->isActive())) world_->updateSingleAabb(body->Object());
    }
    staleBounds_.resize(kept);
}

void PhysicsWorld::SetPosition(PhysicsBodyId id, const glm::vec3& position) {
    // Checked here first so that the error names this call, and so that a bad id does not go on to
    // set the fallback rotation.
    if (!Find(id, "SetPosition")) return;
    SetPose(id, position, GetRotation(id));
}

void PhysicsWorld::SetRotation(PhysicsBodyId id, const glm::quat& rotation) {
    if (!Find(id, "SetRotation")) return;
    SetPose(id, GetPosition(id), rotation);
}

glm::vec3 PhysicsWorld::GetPosition(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetPosition");
    return body ? bullet::ToGlm(body->PoseOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::GetRotation(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetRotation");
    return body ? bullet::ToGlm(body->Pose().getRotation()) : glm::quat(1, 0, 0, 0);
}

bool PhysicsWorld::GetPose(PhysicsBodyId id, glm::vec3& position, glm::quat& rotation) const {
    const PhysicsBody* body = Find(id, "GetPose");
    // On a bad id the outputs are left as the caller had them.
    if (!body) return false;
    position = bullet::ToGlm(body->PoseOrigin());
    rotation = bullet::ToGlm(body->Pose().getRotation());
    return true;
}

// ---- motion ----

void PhysicsWorld::SetLinearVelocity(PhysicsBodyId id, const glm::vec3& velocity) {
    PhysicsBody* body = FindDynamic(id, "SetLinearVelocity");
    if (!body) return;
    if (!Finite(velocity)) {
        Log::Error("Physics: SetLinearVelocity needs a finite velocity");
        return;
    }
    // Callers give the velocity at the pose origin, Bullet wants it at its own frame, so the part
    // due to spin over the arm between them is added. With spin (0, 2, 0) and arm (1, 0, 0) that
    // part is (0, 0, -2). The current spin is used, so when both are to be set, the angular
    // velocity should come first.
    const btVector3 atFrame = bullet::ToBt(velocity) + body->rigidBody->getAngularVelocity().cross(body->FrameArm());
    body->rigidBody->setLinearVelocity(atFrame * Factor(body->freezePosition));
}

glm::vec3 PhysicsWorld::GetLinearVelocity(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetLinearVelocity");
    // A trigger has no rigid body and so reports no velocity. For the others, the spin part added
    // in SetLinearVelocity is taken off again.
    if (!body || !body->rigidBody) return glm::vec3(0.0f);
    return bullet::ToGlm(body->rigidBody->getLinearVelocity() - body->rigidBody->getAngularVelocity().cross(body->FrameArm()));
}

void PhysicsWorld::SetAngularVelocity(PhysicsBodyId id, const glm::vec3& velocity) {
    PhysicsBody* body = FindDynamic(id, "SetAngularVelocity");
    if (!body) return;
    if (!Finite(velocity)) {
        Log::Error("Physics: SetAngularVelocity needs a finite velocity");
        return;
    }
    body->rigidBody->setAngularVelocity(bullet::ToBt(velocity) * Factor(body->freezeRotation));
}

glm::vec3 PhysicsWorld::GetAngularVelocity(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetAngularVelocity");
    if (!body || !body->rigidBody) return glm::vec3(0.0f);
    return bullet::ToGlm(body->rigidBody->getAngularVelocity());
}

void PhysicsWorld::AddForce(PhysicsBodyId id, const glm::vec3& force, PhysicsForceMode mode) {
    PhysicsBody* body = FindDynamic(id, "AddForce");
    if (!body) return;
    if (!Finite(force)) {
        Log::Error("Physics: AddForce needs a finite force");
        return;
    }
    btRigidBody& rb = *body->rigidBody;
    const btVector3 f = bullet::ToBt(force);
    // Bullet divides forces and impulses by mass, so the two modes that ignore mass multiply by it
    // first. For a mass of 4, an acceleration of 3 becomes a force of 12 and gives 3 again. Forces
    // gather until the next step, while impulses change the velocity at once.
    switch (mode) {
        case PhysicsForceMode::Force: rb.applyCentralForce(f); break;
        case PhysicsForceMode::Acceleration: rb.applyCentralForce(f * body->mass); break;
        case PhysicsForceMode::Impulse: rb.applyCentralImpulse(f); break;
        case PhysicsForceMode::VelocityChange: rb.applyCentralImpulse(f * body->mass); break;
    }
}

void PhysicsWorld::AddTorque(PhysicsBodyId id, const glm::vec3& torque, PhysicsForceMode mode) {
    PhysicsBody* body = FindDynamic(id, "AddTorque");
    if (!body) return;
    if (!Finite(torque)) {
        Log::Error("Physics: AddTorque needs a finite torque");
        return;
    }
    btRigidBody& rb = *body->rigidBody;
    const btVector3 t = bullet::ToBt(torque);
    // An angular acceleration is only summed here, because its effect depends on the step length;
    // Step turns the sum into a change of spin and clears it.
    switch (mode) {
        case PhysicsForceMode::Force: rb.applyTorque(t); break;
        case PhysicsForceMode::Impulse: rb.applyTorqueImpulse(t); break;
        // Inertia-free modes act on the angular velocity directly.
        case PhysicsForceMode::Acceleration: body->pendingAngularAcceleration += torque; break;
        case PhysicsForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + t * Factor(body->freezeRotation));
            break;
    }
}

// ---- properties ----

void PhysicsWorld::SetMass(PhysicsBodyId id, float mass) {
    PhysicsBody* body = Find(id, "SetMass");
    if (!body) return;
    // Unlike CreateBody, this refuses zero, negative or non-finite values and keeps the old mass.
    // A tiny positive one is still raised to the minimum.
    if (!std::isfinite(mass) || !(mass > 0.0f)) {
        Log::Error("Physics: mass must be a positive number");
        return;
    }
    body->mass = std::max(mass, kMinMass);
    body->ApplyMass();
    body->ApplyGravity(gravity_);  // Bullet stores gravity as a force: it scales with mass
}

float PhysicsWorld::GetMass(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetMass");
    return body ? body->mass : 0.0f;
}

void PhysicsWorld::SetDrag(PhysicsBodyId id, float drag) {
    PhysicsBody* body = Find(id, "SetDrag");
    if (!body) return;
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Error("Physics: drag must be zero or positive");
        return;
    }
    body->drag = drag;
    // Damping is worked out from the drag and the step length together, so it is applied here with
    // the last length and again by Step when that changes.
    body->ApplyDamping(dampingDt_);
}

float PhysicsWorld::GetDrag(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetDrag");
    return body ? body->drag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(PhysicsBodyId id, float angularDrag) {
    PhysicsBody* body = Find(id, "SetAngularDrag");
    if (!body) return;
    if (!std::isfinite(angularDrag) || angularDrag < 0.0f) {
        Log::Error("Physics: angular drag must be zero or positive");
        return;
    }
    body->angularDrag = angularDrag;
    body->ApplyDamping(dampingDt_);
}

float PhysicsWorld::GetAngularDrag(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetAngularDrag");
    return body ? body->angularDrag : 0.0f;
}

void PhysicsWorld::SetUseGravity(PhysicsBodyId id, bool useGravity) {
    PhysicsBody* body = Find(id, "SetUseGravity");
    if (!body) return;
    body->useGravity = useGravity;
    body->ApplyGravity(gravity_);
}

bool PhysicsWorld::GetUseGravity(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetUseGravity");
    return body && body->useGravity;
}

void PhysicsWorld::SetFreezeRotation(PhysicsBodyId id, glm::bvec3 locked) {
    PhysicsBody* body = Find(id, "SetFreezeRotation");
    if (!body) return;
    body->freezeRotation = locked;
    body->ApplyLocks();
    // Spin already present on a newly locked axis is removed at once: (1, 2, 3) with x and z
    // locked becomes (0, 2, 0). Unlocking does not bring it back.
    if (body->rigidBody) body->rigidBody->setAngularVelocity(body->rigidBody->getAngularVelocity() * Factor(locked));
    if (!body->RootMatchesMotion()) RebuildShapes(*body);
}

void PhysicsWorld::RebuildShapes(PhysicsBody& body) {
    const std::vector<PhysicsShapeDef> shapes = body.ShapeDefs();
    SetShapes(body.Id(), shapes);
}

glm::bvec3 PhysicsWorld::GetFreezeRotation(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetFreezeRotation");
    return body ? body->freezeRotation : glm::bvec3(false);
}

void PhysicsWorld::SetFreezePosition(PhysicsBodyId id, glm::bvec3 locked) {
    PhysicsBody* body = Find(id, "SetFreezePosition");
    if (!body) return;
    body->freezePosition = locked;
    body->ApplyLocks();
    // Locking stops motion along the axis now, as with rotation; otherwise the velocity held
    // before the lock would remain on the body.
    if (body->rigidBody) body->rigidBody->setLinearVelocity(body->rigidBody->getLinearVelocity() * Factor(locked));
}

glm::bvec3 PhysicsWorld::GetFreezePosition(PhysicsBodyId id) const {
    const PhysicsBody* body = Find(id, "GetFreezePosition");
    return body ? body->freezePosition : glm::bvec3(false);
}

void PhysicsWorld::SetIgnoreCollision(PhysicsBodyId a, PhysicsBodyId b, bool ignore) {
    PhysicsBody* ba = Find(a, "SetIgnoreCollision");
    PhysicsBody* bb = Find(b, "SetIgnoreCollision");
    if (!ba || !bb || ba == bb) return;
    const bool already = std::find(ba->ignored.begin(), ba->ignored.end(), bb->slot) != ba->ignored.end();
    // Nothing to change, so the body is not taken out and put back, which would cost its
    // broadphase pairs.
    if (already == ignore) return;
    ba->Object()->setIgnoreCollisionCheck(bb->Object(), ignore);
    bb->Object()->setIgnoreCollisionCheck(ba->Object(), ignore);
    if (ignore) {
        // Each body lists the other's slot, which lets Release clear the link from whichever side
        // goes first.
        ba->ignored.push_back(bb->slot);
        bb->ignored.push_back(ba->slot);
    } else {
        std::erase(ba->ignored, bb->slot);
        std::erase(bb->ignored, ba->slot);
    }
    // Re-adding one of them drops or re-finds their broadphase pair under the new rule.
    RemoveFromWorld(*ba);
    AddToWorld(*ba);
}

bool PhysicsWorld::GetShapeBounds(PhysicsBodyId id, int shapeIndex, glm::vec3& min, glm::vec3& max) const {
    const PhysicsBody* body = Find(id, "GetShapeBounds");
    if (!body) return false;
    // The index asked for is the one the caller's shapes had. Children may be numbered
    // differently, so the match is made on the stored shapeIndex and not on the position in the
    // list.
    for (std::size_t c = 0; c < body->children.size(); ++c) {
        if (body->children[c].shapeIndex == shapeIndex) return body->ChildBounds(static_cast<int>(c), min, max);
    }
    return false;
}

// Tells whether this body is the one solid body on the given layers, so that a ray on them could
// meet no other solid one. It must itself be in the world, solid and on at least one of the
// layers. Nothing is logged for a bad id.
bool PhysicsWorld::OnlySolidBodyOn(PhysicsBodyId id, std::uint32_t layerMask) const {
    if (!IsValid(id)) return false;
    const PhysicsBody& body = *bodies_[id.index];
    if (!body.inWorld || body.isTrigger || (static_cast<std::uint32_t>(body.group) & layerMask) == 0) return false;
    // Each turn clears the lowest set bit, so the loop runs once per layer in the mask. For layers
    // 1 and 3 with the body on 3 alone, the counts must be 0 and 1; a higher count means another
    // solid body is there.
    for (std::uint32_t layers = layerMask; layers != 0; layers &= layers - 1) {
        const int layer = std::countr_zero(layers);
        const int own = static_cast<std::uint32_t>(body.group) >> layer & 1u ? 1 : 0;
        if (solidOnLayer_[layer] != own) return false;
    }
    return true;
}

// Casts against the root mesh of a single body and fills the hit in the same terms as Raycast. It
// does not use the broadphase, so stale bounds need no refresh and layers play no part. Bad input
// gives false without a message, and the hit is untouched on a miss.
bool PhysicsWorld::RaycastMesh(PhysicsBodyId id, const glm::vec3& origin, const glm::vec3& direction,
                               float maxDistance, int hint, PhysicsRaycastHit& hit, PhysicsRayCache* cache) const {
    if (!IsValid(id)) return false;
    const PhysicsBody& body = *bodies_[id.index];
    const PhysicsMeshShape* mesh = body.RootMesh();
    if (!mesh || !Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) return false;
    const float length = glm::length(direction);
    // Written as negations so that a NaN length is refused too. An infinite distance is allowed
    // and is cut to the cap below.
    if (!(length > 1e-12f) || !(maxDistance > 0.0f)) return false;
    // As Bullet's ray test does it: the segment in the body's space, the hit back in the world's.
    const float distance = std::min(maxDistance, kMaxRayDistance);
    const glm::vec3 dir = direction / length;
    const btVector3 from = bullet::ToBt(origin);
    const btVector3 to = bullet::ToBt(origin + dir * distance);
    const btTransform& pose = body.Object()->getWorldTransform();
    const btTransform toLocal = pose.inverse();
    unsigned int flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // The flag makes back faces invisible to the ray, in keeping with the setting that Raycast
    // passes to its callback.
    if (!hitBackfaces_) flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    float fraction = 1.0f;
    btVector3 normal;
    int triangle = -1;
    if (!mesh->Raycast(toLocal * from, toLocal * to, flags, hint, fraction, normal, triangle, cache)) return false;
    btVector3 point;
    // The pose only turns and moves, so a fraction found along the segment in the body's space
    // holds along the world segment as well. Over a distance of 50, a fraction of 0.3 is a point
    // 15 from the origin.
    point.setInterpolate3(from, to, fraction);
    hit.point = bullet::ToGlm(point);
    hit.normal = bullet::ToGlm((pose.getBasis() * normal).normalized());
    hit.distance = fraction * distance;
    hit.body = body.Id();
    // The body's first child is taken to be the one that holds the root mesh.
    hit.shapeIndex = body.children[0].shapeIndex;
    hit.userData = body.children[0].userData;
    hit.triangleIndex = triangle;
    return true;
}

// ---- world settings ----

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!Finite(gravity)) {
        Log::Error("Physics: gravity must be finite");
        return;
    }
    gravity_ = gravity;
    world_->setGravity(bullet::ToBt(gravity));
    // Bullet's setGravity above may write the world's gravity onto the bodies it holds, so each
    // body's own setting is applied after it. Bodies outside the world are covered here too.
    for (auto& body : bodies_) {
        if (body) body->ApplyGravity(gravity_);
    }
}

void PhysicsWorld::SetLayerMatrix(const PhysicsLayerMatrix& matrix) {
    matrix_ = matrix;
    for (auto& body : bodies_) {
        if (!body || !body->inWorld) continue;
        // Taken out under the old group and put back under the new one, which keeps the layer
        // counts even and has Bullet look for pairs afresh under the new matrix.
        RemoveFromWorld(*body);
        body->ComputeFilter(matrix_);
        AddToWorld(*body);
    }
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    // Changes one entry in a copy and applies the whole matrix, which re-adds each body in the
    // world. Several changes are cheaper gathered into one SetLayerMatrix call.
    PhysicsLayerMatrix m = matrix_;
    m.Set(layerA, layerB, collide);
    SetLayerMatrix(m);
}

// ---- queries ----

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, PhysicsRaycastHit& hit) const {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Error("Physics: Raycast needs a finite origin and direction");
        return false;
    }
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f) || layerMask == 0) return false;
    const float distance = std::min(maxDistance, kMaxRayDistance);
    const glm::vec3 dir = direction / length;
    const btVector3 from = bullet::ToBt(origin);
    const btVector3 to = bullet::ToBt(origin + dir * distance);
    // Bodies moved since the last step must be re-sorted before Bullet searches by bounds. Those
    // off the ray's layers cannot be hit, so they stay stale and cost nothing here.
    RefreshBounds(layerMask, false);
    PhysicsRayCallback callback(from, to, layerMask, hitBackfaces_);
    world_->rayTest(from, to, callback);
    // A hit counts only if it was traced to a body and to one of its children; the child index is
    // then used to look up the caller's shape.
    if (!callback.hasHit() || !callback.body || callback.child < 0) return false;
    const PhysicsBody& body = *callback.body;
    const PhysicsBody::Child& child = body.children[static_cast<std::size_t>(callback.child)];
    hit.point = bullet::ToGlm(callback.m_hitPointWorld);
    hit.normal = bullet::ToGlm(callback.m_hitNormalWorld.normalized());
    // The fraction is of the capped length, not of the distance asked for. With an infinite
    // request, a fraction of 0.001 means 100.
    hit.distance = callback.m_closestHitFraction * distance;
    hit.body = body.Id();
    hit.shapeIndex = child.shapeIndex;
    hit.userData = child.userData;
    hit.triangleIndex = callback.triangleIndex;
    return true;
}

// ---- stepping ----

void PhysicsWorld::Step(float dt) {
    // A step clears and refills the events, which would pull them from under the listeners reading
    // them.
    if (dispatching_) {
        Log::Error("Physics: Step called while contact events are being dispatched");
        return;
    }
    if (!std::isfinite(dt) || !(dt > 0.0f)) {
        Log::Error("Physics: Step needs a positive time");
        return;
    }
    // Damping is recomputed only when the step length differs from the last, so a steady rate
    // costs nothing extra.
    const bool newDt = dt != dampingDt_;
    dampingDt_ = dt;
    // Each moving body on its own (in any order).
    for (const std::uint32_t slot : movingSlots_) {
        PhysicsBody* body = bodies_[slot].get();
        if (newDt) body->ApplyDamping(dt);
        btRigidBody& rb = *body->rigidBody;
        // The sum gathered by AddTorque becomes a change of spin: 5 over a step of 0.02 adds 0.1
        // on each free axis. It is then cleared, so it acts for one step.
        if (body->pendingAngularAcceleration != glm::vec3(0.0f)) {
            rb.setAngularVelocity(rb.getAngularVelocity() +
                                  bullet::ToBt(body->pendingAngularAcceleration * dt) * Factor(body->freezeRotation));
            body->pendingAngularAcceleration = glm::vec3(0.0f);
        }
        // Recorded after the deferred spin and before Bullet runs, because the solver will change
        // the velocity where bodies meet.
        body->velocityBeforeStep = bullet::ToGlm(rb.getLinearVelocity());
    }
    // Must come before the simulation, or a static or sleeping body that was moved would still be
    // found at its old place.
    RefreshBounds(~0u, true);
    // One step of exactly dt, with no splitting and no time carried over, so the caller chooses
    // the rate.
    world_->stepSimulation(dt, 0);
    // Events last from one Step to the next; the tracker fills the list again from the contacts
    // this step left.
    events_.clear();
    tracker_->Collect(*world_, bodies_, triggerSlots_, matrix_, events_);
}

// Opens the span in which DestroyBody defers and Step refuses to run. It does not nest: after a
// false result the caller must not call EndDispatch, since that would close the span of the one
// already walking.
bool PhysicsWorld::BeginDispatch() {
    if (dispatching_) {
        Log::Error("Physics: contact events are already being dispatched");
        return false;
    }
    dispatching_ = true;
    return true;
}

void PhysicsWorld::EndDispatch() {
    dispatching_ = false;
    for (std::uint32_t slot : pendingDestroy_) {
        // Bodies destroyed during the walk kept their objects and slots until now, so events
        // naming them could still be read. Release does not add to pendingDestroy_, so the list
        // holds still while it is walked.
        if (bodies_[slot] && bodies_[slot]->pendingDestroy) Release(*bodies_[slot]);
    }
    pendingDestroy_.clear();
}

std::size_t PhysicsWorld::TouchingPairCount() const {
    return tracker_->TouchingTriggerPairs() + tracker_->TouchingCollisionPairs();
}

}  // namespace lapline
