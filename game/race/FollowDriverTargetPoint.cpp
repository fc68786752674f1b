/*
 * Start takes the car from the nearest ancestor section, and each Update steps from the object's
 * present position towards that car's current target position. When the target jumps, the object
 * trails after it over several frames.
 */
#include "game/race/FollowDriverTargetPoint.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3Math.h"
#include "game/core/Section.h"
#include "game/race/SplineRunner.h"

namespace lapline {

void FollowDriverTargetPoint::Start() {
    if (Section* owner = GetComponentInParent<Section>()) runner = owner->player;
}

void FollowDriverTargetPoint::Update() {
    if (!runner) return;
    Transform* t = transform();
    // The step scales with frame time: at speed 100, a 0.02 s frame moves at most 2 units.
    t->SetPosition(Vector3Math::MoveTowards(t->position(), runner->currentTargetPos(), moveSpeed * Time::deltaTime()));
}

void FollowDriverTargetPoint::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("runner", runner);
    v("moveSpeed", moveSpeed);
}

LAPLINE_REGISTER_COMPONENT(FollowDriverTargetPoint)

}  // namespace lapline
