#pragma once
// A game controller made with SDL's virtual joystick, for tests that drive the real controller
// path: Gamepads opens it, its events come through Gamepads::Poll.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Gamepads.h"

namespace lapline::test {

class VirtualGamepad {
public:
    VirtualGamepad() {
        Gamepads::Start();
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Lapline test pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        // At rest the triggers read their lowest value (a virtual axis starts at the middle).
        SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.f);
        SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.f);
    }
    ~VirtualGamepad() { Detach(); }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    bool attached() const { return joystick_ != nullptr; }
    void Detach() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
        joystick_ = nullptr;
    }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    // x, y in [-1, 1], +y up (pushed away from the player).
    void LeftStick(float x, float y) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, Raw(x));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, Raw(-y));
    }
    // 0 released .. 1 fully pulled.
    void SetTrigger(SDL_GameControllerAxis axis, float pull) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(std::lround(-32768.0 + 65535.0 * std::clamp(pull, 0.f, 1.f))));
    }

private:
    static Sint16 Raw(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); }
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace lapline::test
