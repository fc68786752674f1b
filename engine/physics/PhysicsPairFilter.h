#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace lapline {

// Decides which broadphase pairs Bullet tests at all: the layer matrix (group against mask both
// ways), then the rules of mainstream engines: nothing happens between two objects that have no
// rigid body (static), and solid objects only touch when one of them is dynamic. Pairs that are
// never tested cost nothing, and no event comes out of them.
class PhysicsPairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace lapline
