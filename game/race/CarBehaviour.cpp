/*
 * Each frame turns one rigid body to another's rotation, doing nothing while either reference is
 * empty.
 */
#include "game/race/CarBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"

namespace lapline {

void CarBehaviour::Update() {
    if (body && target) body->SetRotation(target->rotation());
}

LAPLINE_REGISTER_COMPONENT(CarBehaviour)

}  // namespace lapline
