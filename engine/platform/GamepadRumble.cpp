#include "engine/platform/GamepadRumble.h"

#include <algorithm>

#include <SDL.h>

namespace lapline {
namespace {
SDL_GameController* Controller() {
    static bool initialised = false;
    static SDL_GameController* controller = nullptr;
    if (!initialised) {
        initialised = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i)) {
                controller = SDL_GameControllerOpen(i);
                if (controller) break;
            }
        }
    }
    return controller;
}
}  // namespace

bool GamepadRumble::Available() { return Controller() != nullptr; }

bool GamepadRumble::Rumble(float strength, int milliseconds) {
    SDL_GameController* c = Controller();
    if (!c) return false;
    const auto s = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 0xFFFF);
    return SDL_GameControllerRumble(c, s, s, static_cast<Uint32>(std::max(0, milliseconds))) == 0;
}

}  // namespace lapline
