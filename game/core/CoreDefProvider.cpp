/*
 * Registers the provider's component type with the component registry by name.
 */
#include "game/core/CoreDefProvider.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {
LAPLINE_REGISTER_COMPONENT(CoreDefProvider)
}  // namespace lapline
