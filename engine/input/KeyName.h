#pragma once
#include <string_view>

#include "engine/platform/WindowEvent.h"

namespace lapline {

// Lower-case key names used by input scripts and tools: "escape" (also "back"), "space",
// "enter", "left", "right", "up", "down", "a".."z", "0".."9".
bool KeyFromName(std::string_view name, Key& out);
// The canonical name of a key ("unknown" for Key::Unknown).
std::string_view KeyName(Key key);

}  // namespace lapline
