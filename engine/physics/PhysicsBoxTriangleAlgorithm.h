#pragma once
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

class btPersistentManifold;

namespace lapline {

// Contacts between a box and one triangle of a mesh, by separating axes. Bullet's generic path
// runs GJK for every triangle under a box, about a microsecond each; a car-sized box over a
// finely cut road touches dozens of triangles every step, which made a step of a race several
// times too slow. The separating-axis test is exact for these two polyhedra and several times
// cheaper. The contact normal points from the triangle towards the box; Bullet's internal-edge
// correction then applies to the added points as usual.
class PhysicsBoxTriangleAlgorithm final : public btCollisionAlgorithm {
public:
    struct CreateFunc final : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    struct Contact {
        btVector3 pointOnTriangle;
        btVector3 normal;   // from the triangle towards the box
        btScalar distance;  // negative when penetrating
    };
    static constexpr int kMaxContacts = 4;

    // The geometry alone: a box of outer half extents `halfExtents` placed at `boxPose`, and a
    // triangle in world space. Fills up to four contacts closer than `threshold`; returns the count.
    static int Collide(const btVector3& halfExtents, const btTransform& boxPose, const btVector3 triangle[3],
                       btScalar threshold, Contact out[kMaxContacts]);
    // The same with the triangle already in the box's frame (contacts still in world space).
    static int CollideLocal(const btVector3& halfExtents, const btTransform& boxPose, const btVector3 triangle[3],
                            btScalar threshold, Contact out[kMaxContacts]);

    PhysicsBoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
    ~PhysicsBoxTriangleAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    btPersistentManifold* manifold_ = nullptr;
    bool ownManifold_ = false;
};

}  // namespace lapline
