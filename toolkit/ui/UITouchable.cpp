/*
 * Registers the touch area component, whose overrides are defined inline in the class.
 */
#include "toolkit/ui/UITouchable.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {
LAPLINE_REGISTER_COMPONENT(UITouchable);
}
