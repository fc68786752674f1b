/*
 * Holds no state: both calls forward to Gamepads, and Available starts it before asking for the
 * count.
 */
#include "engine/platform/GamepadRumble.h"

#include "engine/input/Gamepads.h"

namespace lapline {

bool GamepadRumble::Available() { return Gamepads::Start() && Gamepads::Count() > 0; }

bool GamepadRumble::Rumble(float strength, int milliseconds) { return Gamepads::Rumble(strength, milliseconds); }

}  // namespace lapline
