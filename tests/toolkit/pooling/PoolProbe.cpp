/*
 * Registers PoolProbe, so that template JSON can name it.
 */
#include "engine/assets/ComponentRegistry.h"
#include "PoolTestSupport.h"

namespace lapline {
LAPLINE_REGISTER_COMPONENT(PoolProbe)
}  // namespace lapline
