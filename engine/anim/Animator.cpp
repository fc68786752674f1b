/*
 * Plays an AnimatorController's states on one object, writing clip curves to bound properties and
 * calling clip events. Update adopts a changed controller through Sync, then Step rebinds if
 * needed, looks for a transition, advances the clocks, applies the curves, fires events and closes
 * a finished blend. Parameter setters only store values; the next Step outside a blend weighs them
 * in FindTransition. Const queries call Sync too, so they answer for the controller now assigned.
 * Applying and firing can run other components' code, so the step checks Stopped afterwards.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/ComponentMethods.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(Animator)

namespace {
// Lower than any event time, so the first step of a newly entered state also fires events at time
// 0, which the open lower bound in Crossed would leave out if the step began from 0.
constexpr float kBeforeStart = -std::numeric_limits<float>::infinity();

const char* ParameterTypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Int: return "int";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    return "?";
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }
std::string Hashed(int id) { return "with hash " + std::to_string(id); }

// Looping time wraps, so a 2 second clip at 5 seconds gives 1 and at exactly 2 gives 0; a
// non-looping clip holds its end. A clip without length is sampled at 0, which also keeps a zero
// divisor out of fmod.
float ClipTime(const AnimationClip& clip, float time) {
    if (clip.length <= 0.f) return 0.f;
    return clip.loop ? std::fmod(std::max(time, 0.f), clip.length) : std::min(time, clip.length);
}

// Whether the clip's time passed `at` in (from, to]; in a looping clip, in any of its cycles.
bool Crossed(const AnimationClip& clip, float at, float from, float to) {
    if (to < from) return false;
    if (!clip.loop || clip.length <= 0.f) return from < at && at <= to;
    // The first cycle whose event lies strictly after `from`: with length 2, an event at 0.5 and a
    // step from 1.9 to 2.6, floor(0.7) + 1 is cycle 1, so the event falls at 2.5 and is crossed.
    float cycle = std::floor((from - at) / clip.length) + 1.f;
    if (!(cycle >= 0.f)) cycle = 0.f;
    return at + cycle * clip.length <= to;
}
}  // namespace

void Animator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("controller", controller);
    v("updateMode", updateMode);
    v("speed", speed);
    v("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
    v("parameterValues", parameterValues);
}

std::string Animator::Describe() const {
    return "Animator on \"" + name() + "\"" + (bound_ && !bound_->assetPath().empty() ? " (" + bound_->assetPath() + ")" : "");
}

// ------------------------------------------------------------------ controller and parameters

void Animator::Sync() const {
    // `controller` can be assigned at any time, so a swap is noticed here by comparing pointers.
    // bound_ has to change first because ResetParameters builds values_ from it; the old play
    // state is dropped and the bindings are marked for rebuilding.
    if (controller == bound_) return;
    bound_ = controller;
    ResetParameters(true);
    ResetState();
    bindingsStale_ = true;
}

// values_ runs parallel to the controller's parameters, so one index serves both. Defaults go in
// first, then parameterValues overrides them by name. OnDisable passes false so that unknown names
// already reported by Sync are not reported again.
void Animator::ResetParameters(bool warnUnknown) const {
    transitionsIdle_ = false;
    values_.clear();
    if (!bound_) return;
    const auto& params = bound_->parameters();
    for (const auto& p : params) values_.push_back({p.defaultFloat, p.defaultInt, p.type == Type::Bool && p.defaultBool});
    for (const auto& pv : parameterValues) {
        const int i = bound_->FindParameter(pv.name);
        if (i < 0) {
            if (warnUnknown) Log::Warning(Describe() + ": no parameter " + Quoted(pv.name) + " for its starting value");
            continue;
        }
        Value& v = values_[static_cast<std::size_t>(i)];
        v.b = pv.boolValue;
        v.i = pv.intValue;
        v.f = pv.floatValue;
    }
}

void Animator::ResetState() const {
    transitionsIdle_ = false;
    sampledState_ = -1;
    current_ = {};
    source_ = {};
    blending_ = false;
    blendElapsed_ = blendDuration_ = 0.f;
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    static const std::vector<AnimatorControllerParameter> none;
    Sync();
    return bound_ ? bound_->parameters() : none;
}

int Animator::IndexOf(std::string_view name) const {
    // Syncing before the lookup makes a value set right after assigning a new controller land in
    // that controller's values_, instead of being wiped by the sync in the next Update.
    Sync();
    return bound_ ? bound_->FindParameter(name) : -1;
}

int Animator::IndexOfHash(int id) const {
    Sync();
    return bound_ ? bound_->FindParameterByHash(id) : -1;
}

// Gives the slot to read or write, or null after a warning, so a wrong name or type changes
// nothing and the getters fall back to false or 0. A non-negative index implies that bound_ is
// set, since the lookups return -1 without a controller.
Animator::Value* Animator::Param(int index, Type type, bool forRead, std::string_view label) const {
    if (index < 0) {
        Log::Warning(Describe() + (bound_ ? ": no parameter " + std::string(label) : ": no controller, so no parameter " +
                                                                                       std::string(label)));
        return nullptr;
    }
    const auto& p = bound_->parameters()[static_cast<std::size_t>(index)];
    const bool fits = p.type == type || (forRead && type == Type::Bool && p.type == Type::Trigger);
    if (!fits) {
        Log::Warning(Describe() + ": parameter " + Quoted(p.name) + " is a " + ParameterTypeName(p.type) + ", not a " +
                     ParameterTypeName(type));
        return nullptr;
    }
    return &values_[static_cast<std::size_t>(index)];
}

void Animator::Set(int index, Type type, std::string_view label, Value v) {
    Value* p = Param(index, type, false, label);
    if (!p) return;
    // The new value may satisfy a condition, so FindTransition must search again rather than rely
    // on its last empty result.
    transitionsIdle_ = false;
    switch (type) {
        case Type::Float: p->f = v.f; break;
        case Type::Int: p->i = v.i; break;
        case Type::Bool:
        case Type::Trigger: p->b = v.b; break;
    }
}

void Animator::SetBool(std::string_view name, bool value) { Set(IndexOf(name), Type::Bool, Quoted(name), {.b = value}); }
void Animator::SetBool(int id, bool value) { Set(IndexOfHash(id), Type::Bool, Hashed(id), {.b = value}); }
void Animator::SetInteger(std::string_view name, int value) { Set(IndexOf(name), Type::Int, Quoted(name), {.i = value}); }
void Animator::SetInteger(int id, int value) { Set(IndexOfHash(id), Type::Int, Hashed(id), {.i = value}); }
void Animator::SetFloat(std::string_view name, float value) { Set(IndexOf(name), Type::Float, Quoted(name), {.f = value}); }
void Animator::SetFloat(int id, float value) { Set(IndexOfHash(id), Type::Float, Hashed(id), {.f = value}); }
void Animator::SetTrigger(std::string_view name) { Set(IndexOf(name), Type::Trigger, Quoted(name), {.b = true}); }
void Animator::SetTrigger(int id) { Set(IndexOfHash(id), Type::Trigger, Hashed(id), {.b = true}); }
void Animator::ResetTrigger(std::string_view name) { Set(IndexOf(name), Type::Trigger, Quoted(name), {.b = false}); }
void Animator::ResetTrigger(int id) { Set(IndexOfHash(id), Type::Trigger, Hashed(id), {.b = false}); }

bool Animator::GetBool(std::string_view name) const {
    const Value* p = Param(IndexOf(name), Type::Bool, true, Quoted(name));
    return p && p->b;
}
bool Animator::GetBool(int id) const {
    const Value* p = Param(IndexOfHash(id), Type::Bool, true, Hashed(id));
    return p && p->b;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* p = Param(IndexOf(name), Type::Int, true, Quoted(name));
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) const {
    const Value* p = Param(IndexOfHash(id), Type::Int, true, Hashed(id));
    return p ? p->i : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* p = Param(IndexOf(name), Type::Float, true, Quoted(name));
    return p ? p->f : 0.f;
}
float Animator::GetFloat(int id) const {
    const Value* p = Param(IndexOfHash(id), Type::Float, true, Hashed(id));
    return p ? p->f : 0.f;
}

// ------------------------------------------------------------------ playing

void Animator::OnEnable() { bindingsStale_ = true; }

void Animator::OnDisable() {
    // Without the flag, the next enabled update begins again from the default state with the
    // starting parameter values.
    if (!keepAnimatorStateOnDisable) {
        ResetState();
        ResetParameters(false);
    }
    bindingsStale_ = true;  // children may change while the object is off
}

void Animator::Update() {
    Sync();
    if (!bound_) return;
    const float clock = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Step(clock * std::max(speed, 0.f));
}

// Code called from a step may destroy or disable the animator, swap the controller or change the
// state; in each case the rest of that step would act on outdated data.
bool Animator::Stopped(const AnimatorController* ctrl, int state) const {
    return IsDestroyed() || gameObject()->IsDestroyed() || !isActiveAndEnabled() || bound_.get() != ctrl ||
           current_.state != state;
}

void Animator::Step(float dt) {
    // Held here: a call made from this update may replace `controller`.
    const std::shared_ptr<AnimatorController> ctrl = bound_;
    if (bindingsStale_) {
        bindings_.Bind(*gameObject(), *ctrl);
        bindingsStale_ = false;
        const std::size_t n = bindings_.size();
        std::size_t curves = 0;
        // sampled_ is indexed by curve and holds one clip at a time, so the clip with the most
        // curves sets its size; the buffers below are indexed by binding.
        for (const AnimationClip& clip : ctrl->clips()) curves = std::max(curves, clip.curves.size());
        sampled_.assign(curves, 0.f);
        sampledState_ = -1;
        snapshot_.assign(n, 0.f);
        from_.assign(n, 0.f);
        to_.assign(n, 0.f);
        touched_.assign(n, 0);
    }
    if (current_.state < 0) {
        current_ = {ctrl->defaultState(), 0.f, true};
        if (current_.state < 0) return;
    }
    // Transitions first, on what the last frame left: a request made before this frame (a show
    // while a hide is playing) is honoured before the old state plays on and calls its events.
    if (!blending_) {
        // A running blend is not interrupted by another transition: the search waits until it has
        // ended, and a trigger set meanwhile stays set unless it is reset.
        if (const AnimatorStateTransition* t = FindTransition()) StartTransition(*t);
    }

    const int state = current_.state;
    const float from = current_.fresh ? kBeforeStart : current_.time;
    current_.time += dt * ctrl->states()[static_cast<std::size_t>(state)].speed;
    current_.fresh = false;
    if (blending_) {
        // The state being left keeps playing under the blend, but only the new state's events are
        // fired.
        source_.time += dt * ctrl->states()[static_cast<std::size_t>(source_.state)].speed;
        blendElapsed_ += dt;
    }

    Apply();
    // Writing can switch the object off through an "active" curve or run a component's setter, so
    // the events are skipped if that ended this step's state.
    if (Stopped(ctrl.get(), state)) return;
    if (!FireEvents(*ctrl, state, from, current_.time)) return;
    // Checked after Apply so that the step reaching the duration still writes at full weight. A
    // 0.4 second transition in steps of 0.1 gets weights of about 0.25, 0.5, 0.75 and 1.
    if (blending_ && blendElapsed_ >= blendDuration_) blending_ = false;
}

void Animator::Apply() {
    const AnimatorController& ctrl = *bound_;
    if (!blending_) {
        if (const AnimationClip* clip = ctrl.ClipOf(current_.state)) {
            const float t = ClipTime(*clip, current_.time);
            const std::size_t n = clip->curves.size();
            // Evaluating is a function of the clip time alone: the same time (or constant curves)
            // gives the same values. They are written all the same, over whatever set them since.
            if (sampledState_ != current_.state || (!clip->constant && !(t == sampledTime_))) {
                for (std::size_t i = 0; i < n; ++i) {
                    const auto& c = clip->curves[i];
                    sampled_[i] = c.constant ? c.value : c.curve.Evaluate(t);
                }
                sampledState_ = current_.state;
                sampledTime_ = t;
            }
            for (std::size_t i = 0; i < n; ++i) bindings_.Write(static_cast<std::size_t>(clip->curves[i].binding), sampled_[i]);
        }
    } else {
        sampledState_ = -1;
        const float w = blendDuration_ > 0.f ? std::clamp(blendElapsed_ / blendDuration_, 0.f, 1.f) : 1.f;
        // Both sides start from the snapshot, so a binding that only one clip drives blends from
        // or to its snapshot value. If only the new clip drives x, to 100, and the snapshot holds
        // 20, a weight of 0.25 writes 40.
        from_ = snapshot_;
        to_ = snapshot_;
        std::fill(touched_.begin(), touched_.end(), std::uint8_t{0});
        auto sample = [&](const AnimationClip* clip, float time, std::vector<float>& out) {
            if (!clip) return;
            const float t = ClipTime(*clip, time);
            for (const auto& c : clip->curves) {
                out[static_cast<std::size_t>(c.binding)] = c.curve.Evaluate(t);
                touched_[static_cast<std::size_t>(c.binding)] = 1;
            }
        };
        sample(ctrl.ClipOf(source_.state), source_.time, from_);
        sample(ctrl.ClipOf(current_.state), current_.time, to_);
        for (std::size_t i = 0; i < touched_.size(); ++i)
            if (touched_[i]) bindings_.Write(i, from_[i] + (to_[i] - from_[i]) * w);
    }
    bindings_.Flush();
}

bool Animator::FireEvents(const AnimatorController& ctrl, int state, float from, float to) {
    const AnimationClip* clip = ctrl.ClipOf(state);
    if (!clip) return true;
    for (const AnimationEvent& e : clip->events) {
        // An event fires at most once per step, even when a long step covers several cycles of a
        // looping clip.
        if (!Crossed(*clip, e.time, from, to)) continue;
        if (ComponentMethods::CallOnObject(*gameObject(), e.functionName) == 0) {
            Log::Warning(Describe() + ": no component declares the method \"" + e.functionName +
                         "\" of the animation event in clip \"" + clip->name + "\"");
        }
        if (Stopped(&ctrl, state)) return false;
    }
    return true;
}

float Animator::NormalizedTime(const Playing& p) const {
    const AnimationClip* clip = bound_ ? bound_->ClipOf(p.state) : nullptr;
    // A state with nothing to play has always played all of it.
    return clip && clip->length > 0.f ? p.time / clip->length : 1.f;
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    const auto& params = bound_->parameters();
    // Every condition must hold, so a transition without conditions passes as soon as it is
    // considered.
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[static_cast<std::size_t>(c.parameter)];
        const bool isInt = params[static_cast<std::size_t>(c.parameter)].type == Type::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v.b; break;
            case AnimatorConditionMode::IfNot: holds = !v.b; break;
            case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
            case AnimatorConditionMode::Less: holds = number < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

const AnimatorStateTransition* Animator::FindTransition() const {
    const float nt = NormalizedTime(current_);
    // Conditions read only the parameters, so with none changed since a search that found nothing
    // the answer changes only once the time reaches an exit time it was waiting for.
    if (transitionsIdle_ && nt < idleUntil_) return nullptr;
    const AnimatorController& ctrl = *bound_;
    for (const auto& t : ctrl.anyStateTransitions()) {
        if (!t.canTransitionToSelf && t.destination == current_.state) continue;
        if (ConditionsHold(t)) return &t;
    }
    float until = std::numeric_limits<float>::infinity();
    for (const auto& t : ctrl.states()[static_cast<std::size_t>(current_.state)].transitions) {
        if (t.hasExitTime && nt < t.exitTime) {
            // Only exit times still ahead matter here; the other transitions failed on parameters
            // alone, and setting one clears transitionsIdle_. With exit times of 0.5 and 0.9 and
            // nt at 0.6, searching pauses until 0.9.
            until = std::min(until, t.exitTime);
            continue;
        }
        if (ConditionsHold(t)) return &t;
    }
    transitionsIdle_ = true;
    idleUntil_ = until;
    return nullptr;
}

void Animator::StartTransition(const AnimatorStateTransition& t) {
    transitionsIdle_ = false;
    sampledState_ = -1;
    const auto& params = bound_->parameters();
    // Only the triggers named by the transition taken are used up; others stay set and can start a
    // later one.
    for (const AnimatorCondition& c : t.conditions)
        if (params[static_cast<std::size_t>(c.parameter)].type == Type::Trigger)
            values_[static_cast<std::size_t>(c.parameter)].b = false;
    blending_ = t.duration > 0.f;
    if (blending_) {
        for (std::size_t i = 0; i < snapshot_.size(); ++i) snapshot_[i] = bindings_.Read(i);
        // The outgoing state must be saved before current_ is overwritten below. A transition
        // without duration skips this and switches at once, leaving no source to blend from.
        source_ = current_;
        blendElapsed_ = 0.f;
        blendDuration_ = t.duration;
    }
    current_ = {t.destination, 0.f, true};
}

// ------------------------------------------------------------------ state info

AnimatorStateInfo Animator::Info(const Playing& p) const {
    AnimatorStateInfo info;
    if (!bound_) return info;
    // Before any state has been entered, this reports the default state at normalized time 0, so a
    // query made ahead of the first update already names what will play.
    const int state = p.state >= 0 ? p.state : bound_->defaultState();
    if (state < 0) return info;
    const AnimatorState& s = bound_->states()[static_cast<std::size_t>(state)];
    info.name = s.name;
    info.nameHash = s.nameHash;
    const AnimationClip* clip = bound_->ClipOf(state);
    info.length = clip ? clip->length : 0.f;
    info.loop = clip && clip->loop;
    info.normalizedTime = p.state >= 0 ? NormalizedTime(p) : 0.f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    Sync();
    // During a blend current_ already holds the destination, so the state being left is reported
    // as the current one and GetNextAnimatorStateInfo reports current_.
    return Info(blending_ ? source_ : current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const {
    Sync();
    return blending_ ? Info(current_) : AnimatorStateInfo{};
}

bool Animator::IsInTransition() const {
    Sync();
    return blending_;
}

}  // namespace lapline
