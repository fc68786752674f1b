/*
 * Registers a marker component that adds no behaviour of its own.
 */
#include "toolkit/ui/UIInputBlocker.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {
LAPLINE_REGISTER_COMPONENT(UIInputBlocker);
}
