/*
 * Registers the scene component that holds the player's saved record.
 */
#include "game/app/SavedDataController.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(SavedDataController)

}  // namespace lapline
