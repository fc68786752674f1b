#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace lapline {

class Behaviour;
struct CoroutineTask;

// A delayed routine owned by a behaviour: a C++20 coroutine returning Coroutine.
//   Coroutine Blink() { co_await WaitForSeconds(1); ... }
//   StartCoroutine(Blink());
// It does nothing until started; once started it runs to its first wait at once, and the engine
// resumes it after Update when the wait is over. It ends when its owner's object is deactivated
// or destroyed. A coroutine may co_await another Coroutine, which then runs to its end first.
class Coroutine {
public:
    struct promise_type {
        CoroutineTask* task = nullptr;
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (h_) h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a coroutine runs it as a nested routine of the awaiting one.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

enum class WaitKind : std::uint8_t { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Until };

// The state of one running routine, kept by the scheduler. Awaitables write its wait.
struct CoroutineTask {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::uint32_t ownerIndex = 0, ownerGen = 0;  // handle of the owner, checked before resuming
    std::vector<Coroutine::Handle> stack;        // innermost routine last
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::int64_t frame = 0;
    std::function<bool()> predicate;
    bool stopped = false;
    bool running = false;
};

namespace detail {
CoroutineTask* CurrentTask(std::coroutine_handle<Coroutine::promise_type> h);
}

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Waits this many seconds of game time (frozen while the time scale is 0).
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h);
};

// Waits this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h);
};

// Resumes in the next frame's coroutine phase.
struct WaitForNextFrame : WaitBase {
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h);
};

// Resumes at the end of the current frame, after rendering.
struct WaitForEndOfFrame : WaitBase {
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h);
};

// Resumes in the first coroutine phase where the predicate holds.
struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h);
};

}  // namespace lapline
