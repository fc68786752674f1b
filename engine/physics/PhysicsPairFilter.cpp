/*
 * Says for two overlapping proxies whether Bullet goes on to test them: the cheap group and mask
 * checks run first, then the kind bits each object keeps in its user index 2, and last the ignore
 * lists of the objects themselves.
 */
#include "engine/physics/PhysicsPairFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/PhysicsBody.h"

namespace lapline {

bool PhysicsPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
    if ((proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) return false;
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const int ka = a->getUserIndex2();
    const int kb = b->getUserIndex2();
    if ((ka & PhysicsBody::kKindStatic) && (kb & PhysicsBody::kKindStatic)) return false;
    const bool anyTrigger = ((ka | kb) & PhysicsBody::kKindTrigger) != 0;
    const bool anyDynamic = ((ka | kb) & PhysicsBody::kKindDynamic) != 0;
    if (!anyTrigger && !anyDynamic) return false;
    // Asked both ways, since an ignore set on one object alone must still drop the pair.
    return a->checkCollideWith(b) && b->checkCollideWith(a);
}

}  // namespace lapline
