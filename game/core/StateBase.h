#pragma once
#include <functional>

namespace lapline {

// One state of a FiniteStateMachine<T>: up to three callbacks and an optional automatic
// transition after a maximum duration. T is the concrete state class deriving from StateBase<T>.
// States are compared by identity, so they are neither copied nor moved.
template <class T>
class StateBase {
public:
    StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;

    std::function<void()> startAction;
    std::function<void()> updateAction;
    std::function<void()> leaveAction;

    // After `duration` seconds of game time in this state, the machine moves to `nextState`.
    // A null `nextState` means the state never leaves by itself.
    void SetAutoTransition(T* nextState, float duration) {
        nextState_ = nextState;
        maxDuration_ = duration;
    }

    float MaxDuration() const { return maxDuration_; }
    T* NextState() const { return nextState_; }

    void Enter() {
        if (startAction) startAction();
    }
    void Update() {
        if (updateAction) updateAction();
    }
    void Leave() {
        if (leaveAction) leaveAction();
    }

protected:
    ~StateBase() = default;

private:
    float maxDuration_ = 0.f;
    T* nextState_ = nullptr;
};

}  // namespace lapline
