#pragma once
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/StateBase.h"

namespace lapline {

// Holds the current state and when it was entered; its owner steps it once per frame.
// Durations are measured on the scaled game clock, so they freeze while the time scale is 0.
// The machine observes its states; the owner keeps them alive for the machine's whole life.
template <class StateType>
class FiniteStateMachine {
    static_assert(std::is_base_of_v<StateBase<StateType>, StateType>,
                  "StateType must derive from StateBase<StateType>");

public:
    StateType* CurrentState() const { return currentState_; }

    // Leaves the current state (even when it is `state` itself) and enters `state`. A SetState
    // from inside the enter callback takes effect at once, nested in this one.
    void SetState(StateType* state) {
        if (!state) return;
        if (currentState_) {
            // The leaving state is still current here: a SetState from its leave callback would
            // leave it again, and again, without end. Such a request is refused.
            if (leaving_) {
                Log::Error("FiniteStateMachine: SetState called from a leave callback is ignored");
                return;
            }
            leaving_ = true;
            currentState_->Leave();
            leaving_ = false;
        }
        currentStateStartTime = Time::time();
        currentState_ = state;
        state->Enter();
    }

    // Runs the current state's update callback, then at most one automatic transition.
    void Update() {
        if (!currentState_) return;
        currentState_->Update();
        // The update callback may have switched states: test the state that is current now.
        StateType* current = currentState_;
        StateType* next = current->NextState();
        if (!next) return;
        if (GetCurrentStateDuration() >= current->MaxDuration()) SetState(next);
    }

    float GetCurrentStateDuration() const { return Time::time() - currentStateStartTime; }

private:
    StateType* currentState_ = nullptr;
    float currentStateStartTime = 0.f;
    bool leaving_ = false;
};

}  // namespace lapline
