#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace lapline {

// One listener of an authored event: a target component and the name of a method it declares
// beside its fields (v.Method("DidEnterStart", ...)). In content:
//   {"target": {"ref": "", "component": "Section"}, "method": "DidEnterStart"}
struct AuthoredCall {
    Ref<Component> target;
    std::string method;

    void Fields(FieldVisitor& v) {
        v("target", target);
        v("method", method);
    }

    // Calls the method; false, with the error logged, when the target is unset or does not
    // declare it. A target destroyed since authoring is skipped silently (false).
    bool Call() const;
    // Whether the target is set, alive and declares the method; `error` says what is wrong.
    bool IsValid(std::string& error) const;
};

// The argument of the authored event being delivered, for the methods it calls (they are declared
// without parameters): a listener of an AuthoredEvent<Collider*> reads
// AuthoredEventArg<Collider*>::Current(). Outside a delivery it is T{}.
template <class T>
class AuthoredEventArg {
public:
    static T Current() { return Stack().empty() ? T{} : Stack().back(); }

    // Makes `value` the current argument for the lifetime of the scope (deliveries may nest).
    class Scope {
    public:
        explicit Scope(T value) { Stack().push_back(std::move(value)); }
        ~Scope() { Stack().pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    // Made with the program, with room for nested deliveries: the first delivery in a game
    // allocates nothing.
    static std::vector<T> MakeStack() {
        std::vector<T> s;
        s.reserve(16);
        return s;
    }
    static inline std::vector<T> stack_ = MakeStack();
    static std::vector<T>& Stack() { return stack_; }
};

// The calls of an authored event as they stood when a delivery began (a call may change the
// list). Kept between deliveries, so that a steady game copies them without allocating; a
// delivery nested inside another of the same event takes a copy of its own.
class AuthoredCallSnapshot {
public:
    AuthoredCallSnapshot() = default;
    AuthoredCallSnapshot(const AuthoredCallSnapshot&) {}
    AuthoredCallSnapshot& operator=(const AuthoredCallSnapshot&) { return *this; }

    // Takes a first copy (on loading and copying), so that the first delivery does not allocate.
    void Prepare(const std::vector<AuthoredCall>& calls) { copy_ = calls; }

    template <class Deliver>
    void Run(const std::vector<AuthoredCall>& calls, Deliver&& deliver) {
        if (busy_) {
            const std::vector<AuthoredCall> own = calls;
            for (const auto& call : own) deliver(call);
            return;
        }
        struct Busy {
            bool& flag;
            explicit Busy(bool& f) : flag(f) { flag = true; }
            ~Busy() { flag = false; }
        } busy(busy_);
        copy_.assign(calls.begin(), calls.end());
        for (const auto& call : copy_) deliver(call);
    }

private:
    std::vector<AuthoredCall> copy_;
    bool busy_ = false;
};

// A multicast event whose listeners are authored in content (the list `calls`) as well as
// subscribed by code (`listeners`, not copied with the object). Invoke runs the code listeners
// first, then the authored calls in order, each with the argument made current.
template <class... Args>
class AuthoredEvent;

template <>
class AuthoredEvent<> {
public:
    std::vector<AuthoredCall> calls;
    Event<> listeners;

    Event<>::Id operator+=(Event<>::Handler h) { return listeners.Subscribe(std::move(h)); }
    void operator-=(Event<>::Id id) { listeners.Unsubscribe(id); }

    void Invoke() {
        listeners.Invoke();
        snapshot_.Run(calls, [](const AuthoredCall& call) { call.Call(); });
    }
    void Fields(FieldVisitor& v) {
        v("calls", calls);
        if (v.IsReading()) snapshot_.Prepare(calls);
    }

private:
    AuthoredCallSnapshot snapshot_;
};

template <class Arg>
class AuthoredEvent<Arg> {
public:
    std::vector<AuthoredCall> calls;
    Event<Arg> listeners;

    typename Event<Arg>::Id operator+=(typename Event<Arg>::Handler h) { return listeners.Subscribe(std::move(h)); }
    void operator-=(typename Event<Arg>::Id id) { listeners.Unsubscribe(id); }

    void Invoke(Arg arg) {
        listeners.Invoke(arg);
        typename AuthoredEventArg<Arg>::Scope scope(arg);
        snapshot_.Run(calls, [](const AuthoredCall& call) { call.Call(); });
    }
    void Fields(FieldVisitor& v) {
        v("calls", calls);
        if (v.IsReading()) snapshot_.Prepare(calls);
    }

private:
    AuthoredCallSnapshot snapshot_;
};

}  // namespace lapline
