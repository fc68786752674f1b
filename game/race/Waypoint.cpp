/*
 * Registers the marker component, which has no data or behaviour itself.
 */
#include "game/race/Waypoint.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(Waypoint)

}  // namespace lapline
