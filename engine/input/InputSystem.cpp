/*
 * Collects window, gamepad and script events between frames and turns them into the state that
 * Input reports for one frame. Push only queues; BeginFrame makes ops of the queue in Translate,
 * then Apply changes the state in Input::s, or refuses an op whose channel (a key, button or touch
 * pointer) already changed this frame, so that it waits in pending_ for the next. The gamepad
 * pointer and menu navigation are worked out last, from the result. Input::s.touches and
 * pointerOfTouch_ run in parallel and have to change together.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace lapline {
namespace {
bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
    // Room for a busy frame of events up front: a steady frame does not allocate.
    incoming_.reserve(32);
    pending_.reserve(32);
    waiting_.reserve(32);
    // Comes before the loop, because ApplyPadWindow writes the pointer's start position into this
    // state.
    Input::Reset();
    // Controllers connected before this system started send no GamepadAdded to it.
    for (std::int64_t id : Gamepads::ConnectedIds()) {
        WindowEvent e;
        e.type = WindowEvent::Type::GamepadAdded;
        e.gamepadId = id;
        ApplyPadWindow(e);
    }
    engine_.AddSystem(this);
}

InputSystem::~InputSystem() { engine_.RemoveSystem(this); }

void InputSystem::Push(const WindowEvent& event) { incoming_.push_back(event); }

void InputSystem::SetScript(InputScript script) { script_ = std::make_unique<InputScript>(std::move(script)); }

void InputSystem::BeginFrame() {
    Input::State& s = Input::s;
    for (auto& b : s.buttons) b.down = b.up = false;
    for (auto& k : s.keys) k.down = k.up = false;
    s.inputString.clear();

    // Touches that ended last frame are gone; the others start the frame still.
    for (std::size_t i = s.touches.size(); i-- > 0;) {
        // Walks backwards, so an erase shifts only entries already looked at; both lists lose the
        // same index.
        if (IsOver(s.touches[i].phase)) {
            s.touches.erase(s.touches.begin() + static_cast<std::ptrdiff_t>(i));
            pointerOfTouch_.erase(pointerOfTouch_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.f);
    }

    if (script_) {
        // Script events join after the real ones and take the same way from here. They hold pixels
        // only, so the normalized position is worked out for them: 270 on a screen 540 wide gives
        // 0.5.
        const std::size_t first = incoming_.size();
        script_->TakeDue(Time::frameCount(), incoming_);
        const glm::vec2 screen(Screen::size());
        for (std::size_t i = first; i < incoming_.size(); ++i) incoming_[i].normalized = incoming_[i].position / screen;
    }
    for (const auto& e : incoming_) Translate(e);
    incoming_.clear();

    busy_.clear();
    waiting_.clear();
    // One change per channel and frame keeps quick input visible. A key pressed and released
    // between two frames applies its Down now and marks the channel busy; the Up is refused, waits
    // and applies next frame. A later op of that channel is refused as well, so their order holds.
    for (const auto& op : pending_)
        if (!Apply(op)) waiting_.push_back(op);
    std::swap(pending_, waiting_);
    // Has to follow the ops, since it reads the pads' axes and buttons they set; UpdateNavigation
    // in turn reads the keys and pad buttons.
    UpdateGamepads();
    UpdateNavigation();
}

void InputSystem::Translate(const WindowEvent& e) {
    using T = WindowEvent::Type;
    // An op keeps a copy of its event and position, as incoming_ is cleared before a waiting op is
    // applied.
    auto push = [&](Op::Kind kind, Op::Action action, int index = 0, std::int64_t pointer = 0) {
        Op op;
        op.kind = kind;
        op.action = action;
        op.event = e;
        op.index = index;
        op.pointer = pointer;
        op.position = e.position;
        pending_.push_back(op);
    };
    switch (e.type) {
        case T::MouseDown:
        case T::MouseUp: {
            const auto action = e.type == T::MouseDown ? Op::Action::Down : Op::Action::Up;
            push(Op::Kind::MousePosition, Op::Action::Move);
            if (e.button >= 0 && e.button < Input::kMouseButtons) push(Op::Kind::Button, action, e.button);
            if (e.button == 0 && !e.fromTouch) push(Op::Kind::Touch, action, 0, kMousePointer);
            break;
        }
        case T::MouseMotion:
            push(Op::Kind::MousePosition, Op::Action::Move);
            if (!e.fromTouch) push(Op::Kind::Touch, Op::Action::Move, 0, kMousePointer);
            break;
        case T::FingerDown: push(Op::Kind::Touch, Op::Action::Down, 0, e.fingerId); break;
        case T::FingerMotion: push(Op::Kind::Touch, Op::Action::Move, 0, e.fingerId); break;
        case T::FingerUp: push(Op::Kind::Touch, Op::Action::Up, 0, e.fingerId); break;
        case T::TextInput:
            if (Input::s.textInput) Input::s.inputString += e.text;
            break;
        case T::KeyDown:
            // Runs before the repeat test: holding Backspace adds a '\b' per repeat, while the key
            // itself goes down once.
            if (Input::s.textInput && e.key == Key::Backspace) Input::s.inputString += '\b';
            if (Input::s.textInput && e.key == Key::Enter) Input::s.inputString += '\n';
            if (!e.repeat && e.key != Key::Unknown) push(Op::Kind::Key, Op::Action::Down, static_cast<int>(e.key));
            break;
        case T::KeyUp:
            if (e.key != Key::Unknown) push(Op::Kind::Key, Op::Action::Up, static_cast<int>(e.key));
            break;
        case T::GamepadButtonDown:
        case T::GamepadButtonUp:
            push(Op::Kind::PadButton, e.type == T::GamepadButtonDown ? Op::Action::Down : Op::Action::Up,
                 static_cast<int>(e.gamepadButton), e.gamepadId);
            break;
        case T::GamepadAxisMotion: push(Op::Kind::PadAxis, Op::Action::Move, static_cast<int>(e.gamepadAxis), e.gamepadId); break;
        // Window events queue with the input, so a press applied ahead of a focus loss is there
        // for CancelAll to drop.
        default: push(Op::Kind::Window, Op::Action::Move); break;
    }
}

bool InputSystem::Busy(const Channel& c) const { return std::find(busy_.begin(), busy_.end(), c) != busy_.end(); }

bool InputSystem::Apply(const Op& op) {
    // These three kinds have no channel and do not wait: several in a frame apply one after
    // another, and the last position or axis value stays.
    switch (op.kind) {
        case Op::Kind::Window: ApplyWindow(op.event); return true;
        case Op::Kind::MousePosition:
            Input::s.mousePosition = op.position;
            // The mouse moved: it is the pointer now, until the stick moves again.
            if (op.event.type == WindowEvent::Type::MouseMotion && !op.event.fromTouch) Input::s.gamepadPointer.visible = false;
            return true;
        case Op::Kind::PadAxis:
            for (Pad& p : pads_)
                if (p.id == op.pointer) p.axes[static_cast<std::size_t>(op.index)] = op.event.axisValue;
            return true;
        default: break;
    }
    // A touch's channel is its pointer, so two fingers can go down in one frame. Others use the
    // index alone: the same button on two pads shares a channel.
    const Channel c{op.kind, op.kind == Op::Kind::Touch ? op.pointer : op.index};
    if (Busy(c)) return false;
    if (op.kind == Op::Kind::PadButton) {
        // B and the d-pad also move their keys: both channels must be free.
        const int key = PadKey(static_cast<GamepadButton>(op.index));
        if (key >= 0 && Busy({Op::Kind::Key, key})) return false;
        ApplyPadButton(op);
        return true;
    }
    if (op.kind == Op::Kind::Touch) ApplyTouch(op);
    else ApplySwitch(op);
    return true;
}

void InputSystem::ApplySwitch(const Op& op) {
    const bool down = op.action == Op::Action::Down;
    if (op.kind == Op::Kind::Key) {
        SetKeySource(op.index, kFromKeyboard, down);
        return;
    }
    Input::Switch& sw = Input::s.buttons[static_cast<std::size_t>(op.index)];
    if (sw.held == down) return;  // a repeated press or a release of what is not held
    sw.held = down;
    (down ? sw.down : sw.up) = true;
    busy_.push_back({op.kind, op.index});
}

// A key has one holder bit for the keyboard and one for the gamepads, and is held while either is
// set. With the left arrow and d-pad left both held, releasing the arrow clears one bit, the key
// stays held and no Up shows.
void InputSystem::SetKeySource(int key, unsigned source, bool down) {
    unsigned& holders = keySources_[static_cast<std::size_t>(key)];
    holders = down ? holders | source : holders & ~source;
    Input::Switch& sw = Input::s.keys[static_cast<std::size_t>(key)];
    const bool held = holders != 0;
    if (sw.held == held) return;  // another holder still has it, or a repeat
    sw.held = held;
    (held ? sw.down : sw.up) = true;
    busy_.push_back({Op::Kind::Key, key});
}

// Keeps what the one pad holds and what the pads hold together. If two pads hold A and one lets
// go, its own flag clears but `any` stays true, so the shared button does not change.
void InputSystem::ApplyPadButton(const Op& op) {
    const auto b = static_cast<std::size_t>(op.index);
    auto pad = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == op.pointer; });
    if (pad == pads_.end()) return;  // a pad that was never announced, or already gone
    const bool down = op.action == Op::Action::Down;
    if (pad->held[b] == down) return;
    pad->held[b] = down;
    const bool any = std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.held[b]; });
    Input::Switch& sw = Input::s.padButtons[b];
    if (sw.held == any) return;
    sw.held = any;
    (any ? sw.down : sw.up) = true;
    busy_.push_back({Op::Kind::PadButton, op.index});
    if (const int key = PadKey(static_cast<GamepadButton>(op.index)); key >= 0) SetKeySource(key, kFromGamepad, any);
}

void InputSystem::ApplyPadWindow(const WindowEvent& e) {
    Input::State& s = Input::s;
    auto pad = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == e.gamepadId; });
    if (e.type == WindowEvent::Type::GamepadAdded) {
        if (pad != pads_.end()) return;
        // The first pad puts the pointer in the middle of the screen, 960, 540 at 1920 x 1080;
        // later pads leave it where it is.
        if (pads_.empty()) s.gamepadPointer.position = glm::vec2(Screen::size()) * 0.5f;
        pads_.push_back(Pad{e.gamepadId, {}, {}});
        return;
    }
    if (pad == pads_.end()) return;
    // A pad pulled out lets go of what it held.
    for (std::size_t b = 0; b < pad->held.size(); ++b) {
        if (!pad->held[b]) continue;
        // Applied directly, past the busy test: a release put off to the next frame would find the
        // pad gone and be ignored, leaving the button held.
        Op up;
        up.kind = Op::Kind::PadButton;
        up.action = Op::Action::Up;
        up.index = static_cast<int>(b);
        up.pointer = e.gamepadId;
        ApplyPadButton(up);
    }
    pads_.erase(std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == e.gamepadId; }));
}

void InputSystem::UpdateGamepads() {
    Input::State& s = Input::s;
    s.gamepadCount = static_cast<int>(pads_.size());
    // Takes the push furthest from zero, sign kept: -0.8 on one pad and 0.3 on another read as
    // -0.8.
    for (std::size_t a = 0; a < s.padAxes.size(); ++a) {
        float v = 0.f;
        for (const Pad& p : pads_)
            if (std::abs(p.axes[a]) > std::abs(v)) v = p.axes[a];
        s.padAxes[a] = v;
    }
    GamepadPointer& pointer = s.gamepadPointer;
    if (pads_.empty()) pointer.visible = false;

    const glm::vec2 stick(s.padAxes[static_cast<std::size_t>(GamepadAxis::LeftX)],
                          s.padAxes[static_cast<std::size_t>(GamepadAxis::LeftY)]);
    const float push = std::min(1.f, glm::length(stick));
    bool moved = false;
    if (push > kStickDeadZone) {
        // Runs from 0 at the edge of the dead zone to 1 at full push, so the pointer starts
        // slowly. It is squared below: t of 0.5 gives a quarter of full speed.
        const float t = (push - kStickDeadZone) / (1.f - kStickDeadZone);
        const float speed = t * t * kPointerSpeed * float(Screen::height());
        const glm::vec2 before = pointer.position;
        pointer.position += stick / glm::length(stick) * speed * Time::unscaledDeltaTime();
        pointer.visible = true;
        moved = pointer.position != before;
    }
    const glm::vec2 screen(Screen::size());
    pointer.position = glm::clamp(pointer.position, glm::vec2(0.5f), screen - 0.5f);

    const float trigger = s.padAxes[static_cast<std::size_t>(GamepadAxis::RightTrigger)];
    // Two thresholds: a free trigger needs kTriggerPress to count as pulled, a pulled one lets go
    // at kTriggerRelease or below, so a value between them keeps the state it had.
    triggerPulled_ = triggerPulled_ ? trigger > kTriggerRelease : trigger >= kTriggerPress;
    const bool wantFinger = !pads_.empty() && (s.padButtons[static_cast<std::size_t>(GamepadButton::A)].held || triggerPulled_);
    Op op;
    op.kind = Op::Kind::Touch;
    op.pointer = kGamepadPointer;
    op.position = pointer.position;
    // One op a frame at most. Press and release go before Move and lose nothing by it, as they
    // carry the position too.
    if (wantFinger && !padFingerDown_) {
        op.action = Op::Action::Down;
        pointer.visible = true;
    } else if (!wantFinger && padFingerDown_) {
        op.action = Op::Action::Up;
    } else if (padFingerDown_ && moved) {
        op.action = Op::Action::Move;
    } else {
        return;
    }
    // Its own channel changes once a frame at most, so the op always applies.
    if (Apply(op) && op.action != Op::Action::Move) padFingerDown_ = wantFinger;
}

// Makes its own presses and releases by comparing with last frame's held flags. Enter and A both
// mean Submit, so pressing A while Enter is held gives no second press.
void InputSystem::UpdateNavigation() {
    Input::State& s = Input::s;
    auto key = [&](Key k) { return s.keys[static_cast<std::size_t>(k)].held; };
    // In the order of Navigation, whose values index the result. The d-pad and B are not read here
    // because they already moved the arrow and Escape keys through PadKey; A has no key.
    const std::array<bool, InputState::kNavigation> held{
        key(Key::Up), key(Key::Down), key(Key::Left), key(Key::Right),
        key(Key::Enter) || s.padButtons[static_cast<std::size_t>(GamepadButton::A)].held,
        key(Key::Escape)};
    for (std::size_t i = 0; i < held.size(); ++i) {
        Input::Switch& sw = s.navigation[i];
        sw.down = !sw.held && held[i];
        sw.up = sw.held && !held[i];
        sw.held = held[i];
    }
}

// Apply and ApplyPadButton both ask this, so the key tested for being busy is the key that
// changes. -1 means no key.
int InputSystem::PadKey(GamepadButton b) {
    switch (b) {
        case GamepadButton::B: return static_cast<int>(Key::Escape);
        case GamepadButton::DPadUp: return static_cast<int>(Key::Up);
        case GamepadButton::DPadDown: return static_cast<int>(Key::Down);
        case GamepadButton::DPadLeft: return static_cast<int>(Key::Left);
        case GamepadButton::DPadRight: return static_cast<int>(Key::Right);
        default: return -1;
    }
}

void InputSystem::ApplyTouch(const Op& op) {
    Input::State& s = Input::s;
    if (op.event.type == WindowEvent::Type::FingerDown || op.event.type == WindowEvent::Type::FingerUp ||
        op.event.type == WindowEvent::Type::FingerMotion) {
        s.touchSupported = true;
        s.gamepadPointer.visible = false;
    }
    const int i = FindActiveTouch(op.pointer);
    const float now = Time::unscaledTime();
    switch (op.action) {
        case Op::Action::Down: {
            if (i >= 0) return;  // already down: a lost release is not invented here
            Touch t;
            t.fingerId = FreeFingerId();
            t.fromGamepad = op.pointer == kGamepadPointer;
            t.position = op.position;
            t.phase = TouchPhase::Began;
            // The gap runs from the last release to this press. A press in time and near it counts
            // up: 1, 2, 3; otherwise back to 1.
            const bool quick = lastTap_.valid && now - lastTap_.time <= kMultiTapSeconds &&
                               glm::distance(lastTap_.position, op.position) <= kMultiTapPixels;
            t.tapCount = quick ? lastTap_.count + 1 : 1;
            s.touches.push_back(t);
            pointerOfTouch_.push_back(op.pointer);
            busy_.push_back({Op::Kind::Touch, op.pointer});
            return;
        }
        case Op::Action::Move: {
            if (i < 0) return;
            Touch& t = s.touches[static_cast<std::size_t>(i)];
            const glm::vec2 d = op.position - t.position;
            if (d == glm::vec2(0.f)) return;
            // Adds up, since several moves can apply in one frame: from x 10 to 14 to 20 gives 4 +
            // 6 = 10.
            t.deltaPosition += d;
            t.position = op.position;
            t.phase = TouchPhase::Moved;
            return;
        }
        case Op::Action::Up: {
            if (i < 0) return;
            Touch& t = s.touches[static_cast<std::size_t>(i)];
            t.deltaPosition += op.position - t.position;
            t.position = op.position;
            t.phase = TouchPhase::Ended;
            lastTap_ = {true, t.position, now, t.tapCount};
            busy_.push_back({Op::Kind::Touch, op.pointer});
            return;
        }
    }
}

void InputSystem::ApplyWindow(const WindowEvent& e) {
    using T = WindowEvent::Type;
    switch (e.type) {
        case T::Quit: Engine::Quit(); break;
        case T::Resized: Screen::SetSize(e.size.x, e.size.y); break;
        case T::GamepadAdded:
        case T::GamepadRemoved: ApplyPadWindow(e); break;
        case T::FocusLost:
        case T::FocusGained: {
            const bool focused = e.type == T::FocusGained;
            if (!focused) CancelAll();
            if (focused == focused_) break;
            focused_ = focused;
            engine_.SendApplicationFocus(focused);
            break;
        }
        case T::Minimised:
        case T::Restored: {
            // Systems send "restored" also when a maximised window is made smaller: only a
            // change of state is a pause or a resume.
            const bool paused = e.type == T::Minimised;
            if (paused == paused_) break;
            paused_ = paused;
            engine_.SendApplicationPause(paused);
            break;
        }
        default: break;
    }
}

// Focus loss abandons what is held: its release would go to another window. Touches end as
// Canceled; keys and buttons are let go without an Up, since the player did not release them here.
void InputSystem::CancelAll() {
    Input::State& s = Input::s;
    for (std::size_t i = 0; i < s.touches.size(); ++i) {
        Touch& t = s.touches[i];
        if (IsOver(t.phase)) continue;
        t.phase = TouchPhase::Canceled;
        t.deltaPosition = glm::vec2(0.f);
        // Marked busy, so a new Down of the same pointer waits until the canceled touch is gone
        // from the list.
        busy_.push_back({Op::Kind::Touch, pointerOfTouch_[i]});
    }
    for (auto& k : s.keys) k.held = false;
    for (auto& b : s.buttons) b.held = false;
    // Pads too: their releases are not delivered to a window without focus.
    keySources_.fill(0);
    for (auto& b : s.padButtons) b.held = false;
    // Cleared in the pad records too, so a release that still arrives finds nothing held and
    // changes nothing.
    for (Pad& p : pads_) {
        p.held.fill(false);
        p.axes.fill(0.f);
    }
    triggerPulled_ = false;
    padFingerDown_ = false;
}

// The lowest number no listed touch has: with 0 and 2 in use it gives 1. Touches that ended this
// frame still count, so their number is free again next frame.
int InputSystem::FreeFingerId() const {
    const auto& touches = Input::s.touches;
    for (int id = 0;; ++id) {
        if (std::none_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; })) return id;
    }
}

// Index of the pointer's touch that is still going, or -1. Finished ones are passed over, so a
// late Move or Up does not change them.
int InputSystem::FindActiveTouch(std::int64_t pointer) const {
    const auto& touches = Input::s.touches;
    for (std::size_t i = 0; i < touches.size(); ++i)
        if (pointerOfTouch_[i] == pointer && !IsOver(touches[i].phase)) return static_cast<int>(i);
    return -1;
}

}  // namespace lapline
