#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Touch.h"
#include "engine/platform/WindowEvent.h"

namespace lapline {

struct InputSwitch {
    bool held = false, down = false, up = false;
};

// Moving through menus: the keyboard's arrows, Enter and Escape, and a gamepad's d-pad, A and B.
enum class Navigation { Up, Down, Left, Right, Submit, Cancel, Count };

// The on-screen pointer a gamepad's left stick moves (the place its virtual finger touches).
struct GamepadPointer {
    // A gamepad is connected and was used since the mouse or a finger last moved.
    bool visible = false;
    glm::vec2 position{0.f};  // pixels, origin bottom-left
};

// Everything Input reports for one frame; written by the InputSystem only.
struct InputState {
    static constexpr int kMouseButtons = 5;
    static constexpr int kKeyCount = static_cast<int>(Key::Backspace) + 1;
    std::vector<Touch> touches;
    std::array<InputSwitch, kMouseButtons> buttons{};
    std::array<InputSwitch, kKeyCount> keys{};
    glm::vec2 mousePosition{0.f};
    bool touchSupported = false;
    bool textInput = false;
    std::string inputString;
    static constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
    static constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);
    static constexpr int kNavigation = static_cast<int>(Navigation::Count);
    std::array<InputSwitch, kPadButtons> padButtons{};
    std::array<float, kPadAxes> padAxes{};
    std::array<InputSwitch, kNavigation> navigation{};
    int gamepadCount = 0;
    GamepadPointer gamepadPointer;
};

// This frame's touches, mouse buttons and keys, as the InputSystem made them at the start of the
// frame. Read by game code from any hook; constant for the whole frame.
// On a desktop the mouse's left button is also a touch (unless the system synthesised that mouse
// event from a real touch, which arrives as its own finger). Positions are pixels with the origin
// at the bottom-left corner of the screen.
class Input {
public:
    static constexpr int kMouseButtons = InputState::kMouseButtons;
    static constexpr int kKeyCount = InputState::kKeyCount;
    // The back key: Escape on a desktop, the device's back button on a phone.
    static constexpr Key kBackKey = Key::Escape;

    // Touches in the order they began (the oldest first).
    static int touchCount() { return static_cast<int>(s.touches.size()); }
    // The touch at `index`; a default touch (logged) when there is none.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches() { return s.touches; }
    // Whether the device has a touch screen (set by the app; a real finger event also sets it).
    static bool touchSupported() { return s.touchSupported; }
    static void SetTouchSupported(bool value) { s.touchSupported = value; }

    // Mouse buttons: 0 left, 1 middle, 2 right. Out-of-range buttons read false.
    static bool GetMouseButton(int button) { return ValidButton(button) && s.buttons[button].held; }
    static bool GetMouseButtonDown(int button) { return ValidButton(button) && s.buttons[button].down; }
    static bool GetMouseButtonUp(int button) { return ValidButton(button) && s.buttons[button].up; }
    static glm::vec2 mousePosition() { return s.mousePosition; }

    // Held / pressed this frame / released this frame. Key::Unknown reads false.
    static bool GetKey(Key key) { return ValidKey(key) && s.keys[Index(key)].held; }
    static bool GetKeyDown(Key key) { return ValidKey(key) && s.keys[Index(key)].down; }
    static bool GetKeyUp(Key key) { return ValidKey(key) && s.keys[Index(key)].up; }

    // Text typing, for input fields. While it is on (between StartTextInput and StopTextInput; a
    // phone shows its keyboard) the characters typed this frame are in inputString, UTF-8, with
    // '\b' for each Backspace and '\n' for each Enter (key repeats included), in typing order.
    static void StartTextInput();
    static void StopTextInput();
    static bool textInputActive() { return s.textInput; }
    static const std::string& inputString() { return s.inputString; }
    // Gamepads, all connected ones together: a button is held while any pad holds it; an axis
    // reads the pad that pushes it furthest. Sticks in [-1, 1] with +y up, triggers in [0, 1].
    static int gamepadCount() { return s.gamepadCount; }
    static bool GetGamepadButton(GamepadButton b) { return ValidPad(b) && s.padButtons[PadIndex(b)].held; }
    static bool GetGamepadButtonDown(GamepadButton b) { return ValidPad(b) && s.padButtons[PadIndex(b)].down; }
    static bool GetGamepadButtonUp(GamepadButton b) { return ValidPad(b) && s.padButtons[PadIndex(b)].up; }
    static float GetGamepadAxis(GamepadAxis a) {
        return a < GamepadAxis::Count ? s.padAxes[static_cast<std::size_t>(a)] : 0.f;
    }
    // The pointer of the gamepad's virtual finger: the left stick moves it; A held, or the right
    // trigger pulled, is that finger down (a touch of its own beside the mouse's and real ones).
    static const GamepadPointer& gamepadPointer() { return s.gamepadPointer; }

    // Menu navigation, held / pressed / released this frame. The gamepad's B is also the back
    // key (Escape), and its d-pad the arrow keys.
    static bool GetNavigation(Navigation n) { return ValidNav(n) && s.navigation[NavIndex(n)].held; }
    static bool GetNavigationDown(Navigation n) { return ValidNav(n) && s.navigation[NavIndex(n)].down; }
    static bool GetNavigationUp(Navigation n) { return ValidNav(n) && s.navigation[NavIndex(n)].up; }

    // Clears every touch, button and key (a new input system, tests).
    static void Reset() { s = State{}; }

private:
    friend class InputSystem;
    using Switch = InputSwitch;
    using State = InputState;
    static bool ValidButton(int b) { return b >= 0 && b < kMouseButtons; }
    static bool ValidKey(Key k) { return k != Key::Unknown && Index(k) < kKeyCount; }
    static int Index(Key k) { return static_cast<int>(k); }
    static bool ValidPad(GamepadButton b) { return b < GamepadButton::Count; }
    static std::size_t PadIndex(GamepadButton b) { return static_cast<std::size_t>(b); }
    static bool ValidNav(Navigation n) { return n < Navigation::Count; }
    static std::size_t NavIndex(Navigation n) { return static_cast<std::size_t>(n); }
    static inline State s{};
};

}  // namespace lapline
