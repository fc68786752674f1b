/*
 * Registers SampleTarget with the component registry, and does nothing else.
 */
#include "game/race/SampleTarget.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(SampleTarget)

}  // namespace lapline
