#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorBindings.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorParameterValue.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Component.h"

namespace lapline {

enum class AnimatorUpdateMode {
    Normal = 0,        // the game clock (stops when the time scale is 0)
    UnscaledTime = 1,  // real time (menus that animate while the game is paused)
};

// Plays an AnimatorController on its object: keeps the parameter values, the current state and
// its time, takes transitions, writes the clips' curves and calls their events. It advances in
// Update, so an animator whose object is inactive (or that is disabled) does nothing at all;
// parameters set meanwhile are kept.
//
// Each frame: unless a cross-fade is running, the first transition whose conditions hold is
// taken (any-state transitions first, then the state's own, in authored order; exit times
// against the time played so far) and consumes its triggers; then time advances, the curves are
// written, and the events whose time was passed call the methods that the object's components
// declare in Fields() (v.Method("DisableNow", ...)). One transition at most per frame.
// During a cross-fade each animated value moves from the state being left to the state being
// entered; a value only one of them animates blends with its value at the start of the fade.
// Only the state being entered calls events: the state being left must not run its ending step
// (a hide that disables its panel while a show fades in).
// When its object is deactivated the animator goes back to its default state and starting
// parameter values, unless keepAnimatorStateOnDisable.
class Animator final : public Behaviour {
    LAPLINE_COMPONENT(Animator, Behaviour)
public:
    std::shared_ptr<AnimatorController> controller;  // authored as a content path
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1.f;
    bool keepAnimatorStateOnDisable = false;
    std::vector<AnimatorParameterValue> parameterValues;  // starting values over the controller's

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // The controller's parameters in authored order (empty without a controller).
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }

    // By exact name or by name hash. An unknown parameter or one of another type is logged as a
    // warning and the call does nothing (getters then return false / 0).
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;  // also reads a trigger
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    // A trigger stays set until a transition that tests it fires, or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    // While a cross-fade runs, "current" is the state being left and "next" the one entered.
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    AnimatorStateInfo GetNextAnimatorStateInfo() const;  // empty when no cross-fade runs
    bool IsInTransition() const;

private:
    struct Value {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float time = 0.f;
        bool fresh = true;  // entered and not yet advanced: events at time 0 are still due
    };
    using Type = AnimatorControllerParameterType;

    // Follows a change of `controller`: parameter values, state and bindings start again.
    void Sync() const;
    void ResetParameters(bool warnUnknown) const;
    void ResetState() const;
    Value* Param(int index, Type type, bool forRead, std::string_view label) const;
    int IndexOf(std::string_view name) const;
    int IndexOfHash(int id) const;
    void Set(int index, Type type, std::string_view label, Value v);

    void Step(float dt);
    void Apply();
    // True when a call made during this update stopped the animator (deactivated, destroyed,
    // another controller, state reset), so the update must end.
    bool Stopped(const AnimatorController* ctrl, int state) const;
    // Calls the events of `state` whose time lies in (from, to]; false when the animator stopped.
    bool FireEvents(const AnimatorController& ctrl, int state, float from, float to);
    const AnimatorStateTransition* FindTransition() const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void StartTransition(const AnimatorStateTransition& t);
    float NormalizedTime(const Playing& p) const;
    std::string Describe() const;
    AnimatorStateInfo Info(const Playing& p) const;

    // Built lazily from the controller, so getters see a controller assigned a moment ago.
    mutable std::shared_ptr<AnimatorController> bound_;
    mutable std::vector<Value> values_;
    mutable Playing current_;
    mutable Playing source_;  // the state being left, during a cross-fade
    mutable bool blending_ = false;
    mutable bool bindingsStale_ = true;
    mutable float blendElapsed_ = 0.f;
    mutable float blendDuration_ = 0.f;
    // What the last search found about the current state: no transition could fire, and none will
    // while the parameters stay as they are and the normalized time stays below idleUntil_ (the
    // earliest exit time still ahead; infinite when there is none).
    mutable bool transitionsIdle_ = false;
    mutable float idleUntil_ = 0.f;
    // The current state's curve values last written (outside cross-fades), at clip time
    // sampledTime_: written again without evaluating while the clip time stays (a finished clip,
    // a paused game) or the curves are constant. sampledState_ < 0 when there is none.
    mutable int sampledState_ = -1;
    float sampledTime_ = 0.f;
    std::vector<float> sampled_;
    AnimatorBindings bindings_;
    std::vector<float> snapshot_, from_, to_;
    std::vector<std::uint8_t> touched_;
};

}  // namespace lapline
