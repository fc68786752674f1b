#pragma once
// Inside the engine only: the SDL side of Gamepads, shared with the window's event pump.
#include <SDL.h>

#include "engine/platform/WindowEvent.h"

namespace lapline {

// Turns an SDL game controller event into a WindowEvent, opening a controller that was plugged
// in and closing one that was pulled out. False for every other event, and for events of
// controllers that were not opened.
bool TranslateGamepadEvent(const SDL_Event& e, WindowEvent& out);

}  // namespace lapline
