#include "engine/input/Input.h"

#include <string>

#include <SDL.h>

#include "engine/core/Log.h"

namespace lapline {

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input.GetTouch: no touch at index " + std::to_string(index) + " (" +
                   std::to_string(touchCount()) + " touches)");
        return Touch{};
    }
    return s.touches[static_cast<std::size_t>(index)];
}

void Input::StartTextInput() {
    s.textInput = true;
    // The system's text input (and a phone's keyboard) exists only with a video subsystem.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Input::StopTextInput() {
    s.textInput = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

}  // namespace lapline
