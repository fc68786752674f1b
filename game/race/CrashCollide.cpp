/*
 * Passes each new contact up to the car it belongs to: the SplineRunner found from the other
 * collider's object through its parents is told to crash.
 */
#include "game/race/CrashCollide.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/race/SplineRunner.h"

namespace lapline {

void CrashCollide::OnCollisionEnter(const Collision& collision) {
    Collider* other = collision.collider.get();
    if (!other) return;
    if (SplineRunner* runner = other->GetComponentInParent<SplineRunner>()) runner->Crash();
}

LAPLINE_REGISTER_COMPONENT(CrashCollide)

}  // namespace lapline
