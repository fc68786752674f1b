#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/WindowEvent.h"

namespace lapline {

// The one owner of the connected game controllers (SDL's game controller API). Start opens the
// controllers present; afterwards controllers plugged in or pulled out are opened and closed as
// their events pass through the event pump (the window's, or Poll without a window). Input reads
// them through the InputSystem; vibration rumbles the first one.
class Gamepads {
public:
    // Starts the controller subsystem once and opens every controller present. False when the
    // subsystem cannot start (then there are no gamepads).
    static bool Start();
    // Closes every controller and stops the subsystem (tests, the end of a run).
    static void Stop();
    // Without a window: pumps the system's events and appends the controller events as
    // WindowEvents, leaving the others queued for the window.
    static void Poll(std::vector<WindowEvent>& out);

    static int Count();
    // The ids of the connected controllers, in the order they were connected (an input system
    // that starts after them learns of them here; later ones arrive as GamepadAdded events).
    static std::vector<std::int64_t> ConnectedIds();
    // Rumbles the first connected controller; strength in 0..1. False when none can rumble.
    static bool Rumble(float strength, int milliseconds);
};

}  // namespace lapline
