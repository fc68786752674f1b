#pragma once
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace lapline {

// Keys the game and its tools react to; everything else arrives as Unknown.
enum class Key {
    Unknown,
    Escape,  // also the Android back key
    Space,
    Enter,
    Left,
    Right,
    Up,
    Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Backspace,
};

// Game controller buttons and axes, in the layout of the common console pads (A at the bottom of
// the face buttons, B on its right).
enum class GamepadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// One window or input event in the engine's own terms. Positions are in drawable pixels with the
// origin at the BOTTOM-LEFT of the window; a mouse position names the centre of the pixel under
// the pointer (the bottom-left pixel is (0.5, 0.5)).
struct WindowEvent {
    enum class Type {
        Quit,
        Resized,      // size: the new drawable size in pixels
        FocusLost,
        FocusGained,
        Minimised,
        Restored,
        MouseDown,    // button, position
        MouseUp,      // button, position
        MouseMotion,  // position
        FingerDown,   // fingerId, normalized, position
        FingerUp,
        FingerMotion,
        KeyDown,      // key, repeat
        KeyUp,        // key
        TextInput,    // text: characters typed (UTF-8), while text input is on
        GamepadAdded,       // gamepadId: a controller was connected (or found at start)
        GamepadRemoved,     // gamepadId
        GamepadButtonDown,  // gamepadId, gamepadButton
        GamepadButtonUp,    // gamepadId, gamepadButton
        GamepadAxisMotion,  // gamepadId, gamepadAxis, axisValue
    };

    Type type = Type::Quit;
    // Mouse button index: 0 left, 1 middle, 2 right, then further buttons.
    int button = 0;
    // Mouse events that the system synthesised from a touch (the finger events carry the touch).
    bool fromTouch = false;
    glm::vec2 position{0.f};
    // Finger position in [0, 1] over the window, origin bottom-left.
    glm::vec2 normalized{0.f};
    std::int64_t fingerId = 0;
    Key key = Key::Unknown;
    bool repeat = false;
    glm::ivec2 size{0};
    std::string text;
    // The controller, stable while it stays connected.
    std::int64_t gamepadId = 0;
    GamepadButton gamepadButton = GamepadButton::A;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    // Sticks in [-1, 1] with +y up (pushed away from the player), triggers in [0, 1].
    float axisValue = 0.f;
};

}  // namespace lapline
