/*
 * Registers the component, whose whole behaviour is defined inline in the class.
 */
#include "toolkit/ui/UINonDrawingGraphic.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {
LAPLINE_REGISTER_COMPONENT(UINonDrawingGraphic);
}
