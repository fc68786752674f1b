#include "engine/physics/PhysicsRayCallback.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsBody.h"

namespace lapline {

PhysicsRayCallback::PhysicsRayCallback(const btVector3& from, const btVector3& to, std::uint32_t layerMask,
                                       bool hitBackfaces)
    : ClosestRayResultCallback(from, to), layerMask_(layerMask) {
    // Mesh faces are one-sided for queries unless asked otherwise (mainstream engines' default):
    // a ray from below a road does not hit it, and the normal is the face's own.
    m_flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal;
    if (!hitBackfaces) m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    // Exact ray-versus-convex distances (the default sub-simplex cast is approximate).
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

bool PhysicsRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask_) == 0) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
}

btScalar PhysicsRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    const auto* hitBody = static_cast<const PhysicsBody*>(result.m_collisionObject->getUserPointer());
    int part = -1;
    int index = -1;
    if (result.m_localShapeInfo) {
        part = result.m_localShapeInfo->m_shapePart;
        index = result.m_localShapeInfo->m_triangleIndex;
    }
    const int c = hitBody ? hitBody->ChildFromIds(part, index) : -1;
    if (hitBody && c >= 0 && ((layerMask_ >> hitBody->children[static_cast<std::size_t>(c)].layer) & 1u) == 0) {
        return m_closestHitFraction;  // this shape's layer is not asked for; keep looking
    }
    body = hitBody;
    child = c;
    triangleIndex = part >= 0 ? index : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

}  // namespace lapline
