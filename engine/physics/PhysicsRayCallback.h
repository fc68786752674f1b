#pragma once
#include <cstdint>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace lapline {

class PhysicsBody;

// Closest-hit ray query: skips triggers and objects outside the layer mask (for a compound,
// each shape's own layer is tested), and remembers which shape and which mesh triangle the
// closest hit is on.
class PhysicsRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    PhysicsRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                       bool hitBackfaces);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    const PhysicsBody* body = nullptr;
    int child = -1;
    int triangleIndex = -1;

private:
    std::uint32_t layerMask_;
};

}  // namespace lapline
