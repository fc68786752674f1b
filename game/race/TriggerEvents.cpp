/*
 * Registers the trigger relay, whose whole behaviour is inline in its header.
 */
#include "game/race/TriggerEvents.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(TriggerEvents)

}  // namespace lapline
