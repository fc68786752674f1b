#include "engine/input/InputSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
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
    Input::Reset();
    engine_.AddSystem(this);
}

InputSystem::~InputSystem() { engine_.RemoveSystem(this); }

void InputSystem::Push(const WindowEvent& event) { incoming_.push_back(event); }

void InputSystem::SetScript(InputScript script) { script_ = std::make_unique<InputScript>(std::move(script)); }

void InputSystem::BeginFrame() {
    Input::State& s = Input::s;
    for (auto& b : s.buttons) b.down = b.up = false;
    for (auto& k : s.keys) k.down = k.up = false;

    // Touches that ended last frame are gone; the others start the frame still.
    for (std::size_t i = s.touches.size(); i-- > 0;) {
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
        const std::size_t first = incoming_.size();
        script_->TakeDue(Time::frameCount(), incoming_);
        const glm::vec2 screen(Screen::size());
        for (std::size_t i = first; i < incoming_.size(); ++i) incoming_[i].normalized = incoming_[i].position / screen;
    }
    for (const auto& e : incoming_) Translate(e);
    incoming_.clear();

    busy_.clear();
    waiting_.clear();
    for (const auto& op : pending_)
        if (!Apply(op)) waiting_.push_back(op);
    std::swap(pending_, waiting_);
}

void InputSystem::Translate(const WindowEvent& e) {
    using T = WindowEvent::Type;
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
        case T::KeyDown:
            if (!e.repeat && e.key != Key::Unknown) push(Op::Kind::Key, Op::Action::Down, static_cast<int>(e.key));
            break;
        case T::KeyUp:
            if (e.key != Key::Unknown) push(Op::Kind::Key, Op::Action::Up, static_cast<int>(e.key));
            break;
        default: push(Op::Kind::Window, Op::Action::Move); break;
    }
}

bool InputSystem::Busy(const Channel& c) const { return std::find(busy_.begin(), busy_.end(), c) != busy_.end(); }

bool InputSystem::Apply(const Op& op) {
    switch (op.kind) {
        case Op::Kind::Window: ApplyWindow(op.event); return true;
        case Op::Kind::MousePosition: Input::s.mousePosition = op.position; return true;
        default: break;
    }
    const Channel c{op.kind, op.kind == Op::Kind::Touch ? op.pointer : op.index};
    if (Busy(c)) return false;
    if (op.kind == Op::Kind::Touch) ApplyTouch(op);
    else ApplySwitch(op);
    return true;
}

void InputSystem::ApplySwitch(const Op& op) {
    Input::Switch& sw = op.kind == Op::Kind::Key ? Input::s.keys[static_cast<std::size_t>(op.index)]
                                                 : Input::s.buttons[static_cast<std::size_t>(op.index)];
    const bool down = op.action == Op::Action::Down;
    if (sw.held == down) return;  // a repeated press or a release of what is not held
    sw.held = down;
    (down ? sw.down : sw.up) = true;
    busy_.push_back({op.kind, op.index});
}

void InputSystem::ApplyTouch(const Op& op) {
    Input::State& s = Input::s;
    if (op.event.type == WindowEvent::Type::FingerDown || op.event.type == WindowEvent::Type::FingerUp ||
        op.event.type == WindowEvent::Type::FingerMotion)
        s.touchSupported = true;
    const int i = FindActiveTouch(op.pointer);
    const float now = Time::unscaledTime();
    switch (op.action) {
        case Op::Action::Down: {
            if (i >= 0) return;  // already down: a lost release is not invented here
            Touch t;
            t.fingerId = FreeFingerId();
            t.position = op.position;
            t.phase = TouchPhase::Began;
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
        busy_.push_back({Op::Kind::Touch, pointerOfTouch_[i]});
    }
    for (auto& k : s.keys) k.held = false;
    for (auto& b : s.buttons) b.held = false;
}

int InputSystem::FreeFingerId() const {
    const auto& touches = Input::s.touches;
    for (int id = 0;; ++id) {
        if (std::none_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; })) return id;
    }
}

int InputSystem::FindActiveTouch(std::int64_t pointer) const {
    const auto& touches = Input::s.touches;
    for (std::size_t i = 0; i < touches.size(); ++i)
        if (pointerOfTouch_[i] == pointer && !IsOver(touches[i].phase)) return static_cast<int>(i);
    return -1;
}

}  // namespace lapline
