#pragma once

namespace lapline {

// Rumbles the first connected game controller, if any (the desktop's stand-in for a phone's
// vibrator), through the controllers Gamepads owns. Starts them on first use.
class GamepadRumble {
public:
    // strength in 0..1; false when no controller can rumble.
    static bool Rumble(float strength, int milliseconds);
    static bool Available();
};

}  // namespace lapline
