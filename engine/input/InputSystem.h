#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/WindowEvent.h"

namespace lapline {

// Turns the window events collected since the last frame into this frame's Input state, at the
// start of the frame, and forwards the window's own events: quit → Engine::Quit, focus lost /
// gained → OnApplicationFocus, minimised / restored → OnApplicationPause(true / false), resized →
// Screen size. It adds itself to the engine's systems for its lifetime and starts from a cleared
// Input. Losing focus abandons what is held: touches show Canceled, keys and buttons are let go
// without an Up (the player did not release them in this window).
//
// No press is lost: each touch, mouse button and key changes state at most once per frame, and
// what arrives after that change waits for the next frame. A tap that went down and up between
// two frames shows Began in one frame and Ended in the next; a click shows Down, then Up.
// A Began touch keeps the position it went down at; moves that followed it arrive next frame.
//
// Gamepads: the left stick moves a pointer over the screen; A held or the right trigger pulled
// puts the pad's virtual finger down there, a touch of its own beside the mouse's and real
// fingers (so whoever reads the oldest touch keeps the one that began first). B is also the
// back key (Escape) and the d-pad the arrow keys; menu navigation (Input::GetNavigation) comes
// from those keys, Enter and A. A pad pulled out lets go of what it held.
class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Queues an event from the window (or a test); it takes effect at the next BeginFrame.
    void Push(const WindowEvent& event);
    // Scripted input: each entry is pushed at the start of its frame (Time::frameCount).
    void SetScript(InputScript script);

    void BeginFrame() override;

    // Quick taps: a touch that begins this soon (real seconds) and this near (pixels) to where
    // the last one ended counts one more tap.
    static constexpr float kMultiTapSeconds = 0.5f;
    static constexpr float kMultiTapPixels = 50.f;
    // The stick is at rest within this share of its travel; beyond it the pointer speeds up with
    // the square of the push, to this many screen heights a second at full push.
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kPointerSpeed = 0.8f;
    // The right trigger counts as pulled from this far, and let go below the second (no chatter).
    static constexpr float kTriggerPress = 0.5f;
    static constexpr float kTriggerRelease = 0.3f;

private:
    // One step of input, on one channel (a key, a mouse button, a pointer) or on none.
    struct Op {
        enum class Kind { Window, MousePosition, Button, Key, Touch, PadButton, PadAxis } kind = Kind::Window;
        enum class Action { Down, Up, Move } action = Action::Move;
        WindowEvent event;        // Window ops: the event itself
        int index = 0;            // button or key index
        std::int64_t pointer = 0; // touch pointer: kMousePointer or a finger id
        glm::vec2 position{0.f};
    };
    // The left mouse button's pointer and the gamepads' virtual finger; real fingers use their own ids.
    static constexpr std::int64_t kMousePointer = INT64_MIN;
    static constexpr std::int64_t kGamepadPointer = INT64_MIN + 1;
    // Who holds a key: keys the gamepad stands in for are held while either holds them.
    static constexpr unsigned kFromKeyboard = 1, kFromGamepad = 2;
    struct Channel {
        Op::Kind kind;
        std::int64_t id;
        bool operator==(const Channel&) const = default;
    };

    void Translate(const WindowEvent& e);
    // Applies `op` unless its channel already changed state this frame; false when it must wait.
    bool Apply(const Op& op);
    void ApplyWindow(const WindowEvent& e);
    void ApplySwitch(const Op& op);
    void ApplyTouch(const Op& op);
    // A key's holder changes; the key's state changes when the first takes it or the last lets go.
    void SetKeySource(int key, unsigned source, bool down);
    void ApplyPadButton(const Op& op);
    void ApplyPadWindow(const WindowEvent& e);
    // What the pads' state means this frame: axes, the pointer, the virtual finger, navigation.
    void UpdateGamepads();
    void UpdateNavigation();
    // The key a pad button stands in for, or -1.
    static int PadKey(GamepadButton b);
    void CancelAll();
    bool Busy(const Channel& c) const;
    int FreeFingerId() const;
    int FindActiveTouch(std::int64_t pointer) const;

    Engine& engine_;
    std::unique_ptr<InputScript> script_;
    std::vector<WindowEvent> incoming_;
    std::vector<Op> pending_;
    std::vector<Op> waiting_;  // scratch of BeginFrame, kept for its room
    // Channels that changed state this frame or hold a waiting op: later ops on them wait.
    std::vector<Channel> busy_;
    std::vector<std::int64_t> pointerOfTouch_;  // parallel to Input's touches
    std::array<unsigned, Input::kKeyCount> keySources_{};
    struct Pad {
        std::int64_t id = 0;
        std::array<bool, InputState::kPadButtons> held{};
        std::array<float, InputState::kPadAxes> axes{};
    };
    std::vector<Pad> pads_;
    bool triggerPulled_ = false;
    bool padFingerDown_ = false;
    struct LastTap { bool valid = false; glm::vec2 position{0.f}; float time = 0.f; int count = 0; } lastTap_;
    // Last state forwarded, so that repeated or unmatched system events are not passed twice.
    bool focused_ = true;
    bool paused_ = false;
};

}  // namespace lapline
