/*
 * Keeps one process-wide record of the open SDL controllers and turns SDL's controller events into
 * WindowEvents. Start opens what is plugged in; later arrivals and departures go through
 * TranslateGamepadEvent, called by Poll here or by the window's event pump, which opens or closes
 * the controller before it reports the change. Button and axis events pass only for an instance id
 * in that record. Nothing here takes a lock, so calls have to come from one thread at a time.
 */
#include "engine/input/Gamepads.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/GamepadEvents.h"

namespace lapline {
namespace {

struct Opened {
    // SDL's instance id, which stays the same while the controller is connected; a device index
    // can shift as others come and go.
    SDL_JoystickID id;
    // Owned by this record and released once, by Close or Stop.
    SDL_GameController* controller;
    bool announced;  // its GamepadAdded was given out (input systems ignore a repeated one)
};

struct State {
    bool started = false;
    // Set by a failed Start, so later calls return false at once instead of trying and logging
    // again; Rumble calls Start each time.
    bool failed = false;
    std::vector<Opened> opened;  // in the order they were connected
};

State& S() {
    static State s;
    return s;
}

bool IsOpen(SDL_JoystickID id) {
    const auto& o = S().opened;
    return std::any_of(o.begin(), o.end(), [id](const Opened& p) { return p.id == id; });
}

// Opens the controller at a device index; its instance id, or -1.
SDL_JoystickID Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return -1;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts opens of the same controller, so a second open would need a second close; a known
    // id is returned as it is.
    if (id < 0 || IsOpen(id)) return id;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning(std::string("Gamepad: cannot open controller ") + std::to_string(deviceIndex) + ": " + SDL_GetError());
        return -1;
    }
    S().opened.push_back({id, c, false});
    const char* name = SDL_GameControllerName(c);
    Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed controller"));
    return id;
}

void Close(SDL_JoystickID id) {
    auto& o = S().opened;
    auto it = std::find_if(o.begin(), o.end(), [id](const Opened& p) { return p.id == id; });
    if (it == o.end()) return;
    SDL_GameControllerClose(it->controller);
    o.erase(it);
    Log::Info("Gamepad disconnected");
}

// The negative side reaches -32768, which divides to just below -1, so the clamp keeps the result
// in -1..1.
float StickValue(Sint16 v) { return std::clamp(float(v) / 32767.f, -1.f, 1.f); }

}  // namespace

bool TranslateGamepadEvent(const SDL_Event& e, WindowEvent& out) {
    out = WindowEvent{};
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Also sent for the controllers present at start, which Start opened already.
            const SDL_JoystickID id = Open(e.cdevice.which);
            auto& o = S().opened;
            auto it = std::find_if(o.begin(), o.end(), [id](const Opened& p) { return p.id == id; });
            // Start stores controllers with announced false, so SDL's first added event still
            // gives one GamepadAdded and a repeat gives none. An Open that failed returns -1,
            // which matches no record.
            if (it == o.end() || it->announced) return false;
            it->announced = true;
            out.type = WindowEvent::Type::GamepadAdded;
            out.gamepadId = id;
            return true;
        }
        // Here `which` is an instance id, while the added event above carries a device index.
        case SDL_CONTROLLERDEVICEREMOVED:
            if (!IsOpen(e.cdevice.which)) return false;
            Close(e.cdevice.which);
            out.type = WindowEvent::Type::GamepadRemoved;
            out.gamepadId = e.cdevice.which;
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The cast below keeps SDL's number, so GamepadButton has to follow SDL's button
            // order; numbers from Count up are dropped.
            if (!IsOpen(e.cbutton.which) || e.cbutton.button >= static_cast<Uint8>(GamepadButton::Count)) return false;
            out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEvent::Type::GamepadButtonDown
                                                           : WindowEvent::Type::GamepadButtonUp;
            out.gamepadId = e.cbutton.which;
            out.gamepadButton = static_cast<GamepadButton>(e.cbutton.button);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            if (!IsOpen(e.caxis.which) || e.caxis.axis >= static_cast<Uint8>(GamepadAxis::Count)) return false;
            out.type = WindowEvent::Type::GamepadAxisMotion;
            out.gamepadId = e.caxis.which;
            out.gamepadAxis = static_cast<GamepadAxis>(e.caxis.axis);
            float v = StickValue(e.caxis.value);
            if (out.gamepadAxis == GamepadAxis::LeftY || out.gamepadAxis == GamepadAxis::RightY) v = -v;  // SDL's y points down
            if (out.gamepadAxis == GamepadAxis::LeftTrigger || out.gamepadAxis == GamepadAxis::RightTrigger)
                v = std::max(0.f, v);
            out.axisValue = v;
            return true;
        }
        default: return false;
    }
}

bool Gamepads::Start() {
    State& s = S();
    if (s.started) return true;
    if (s.failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        s.failed = true;
        Log::Warning(std::string("Gamepad: the controller subsystem cannot start: ") + SDL_GetError());
        return false;
    }
    s.started = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
    return true;
}

void Gamepads::Stop() {
    State& s = S();
    if (!s.started) return;
    for (const Opened& o : s.opened) SDL_GameControllerClose(o.controller);
    s.opened.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.started = false;
}

void Gamepads::Poll(std::vector<WindowEvent>& out) {
    if (!S().started) return;
    SDL_PumpEvents();
    SDL_Event events[32];
    int n = 0;
    // SDL_PeepEvents does not gather input itself, hence the pump above. Batches of 32 are taken
    // until none is left: 40 waiting events come as 32, then 8.
    while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED)) > 0) {
        for (int i = 0; i < n; ++i) {
            WindowEvent w;
            if (TranslateGamepadEvent(events[i], w)) out.push_back(w);
        }
    }
}

int Gamepads::Count() { return static_cast<int>(S().opened.size()); }

std::vector<std::int64_t> Gamepads::ConnectedIds() {
    std::vector<std::int64_t> ids;
    for (const Opened& o : S().opened) ids.push_back(o.id);
    return ids;
}

bool Gamepads::Rumble(float strength, int milliseconds) {
    if (!Start() || S().opened.empty()) return false;
    // 0.5 becomes 32767 of 65535 for both motors; strengths outside 0..1 are clamped first.
    const auto v = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 0xFFFF);
    return SDL_GameControllerRumble(S().opened.front().controller, v, v, static_cast<Uint32>(std::max(0, milliseconds))) == 0;
}

}  // namespace lapline
