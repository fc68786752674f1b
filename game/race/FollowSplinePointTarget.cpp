/*
 * Start takes the car from the nearest ancestor section, and each Update steps towards the
 * waypoint that the car's current target index selects. Without a car or a usable index the object
 * stays where it is.
 */
#include "game/race/FollowSplinePointTarget.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3Math.h"
#include "game/core/Section.h"
#include "game/race/SplineRunner.h"

namespace lapline {

void FollowSplinePointTarget::Start() {
    if (Section* owner = GetComponentInParent<Section>()) runner = owner->player;
}

void FollowSplinePointTarget::Update() {
    if (!runner) return;
    const int idx = runner->currentTargetIdx();
    // With 5 waypoints only 0 to 4 pass; an empty list rejects every index.
    if (idx < 0 || idx >= static_cast<int>(runner->waypoints.size())) return;
    Transform* t = transform();
    t->SetPosition(Vector3Math::MoveTowards(t->position(), runner->waypoints[idx], moveSpeed * Time::deltaTime()));
}

void FollowSplinePointTarget::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("runner", runner);
    v("moveSpeed", moveSpeed);
}

LAPLINE_REGISTER_COMPONENT(FollowSplinePointTarget)

}  // namespace lapline
