/*
 * Deactivates the whole game object from Start, so its children go inactive with it.
 */
#include "toolkit/base/DisableOnStart.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace lapline {

void DisableOnStart::Start() { gameObject()->SetActive(false); }

LAPLINE_REGISTER_COMPONENT(DisableOnStart)

}  // namespace lapline
