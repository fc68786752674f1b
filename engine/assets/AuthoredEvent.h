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
    static std::vector<T>& Stack() {
        static std::vector<T> stack;
        return stack;
    }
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
        const std::vector<AuthoredCall> snapshot = calls;  // a call may change the list
        for (const auto& call : snapshot) call.Call();
    }
    void Fields(FieldVisitor& v) { v("calls", calls); }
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
        const std::vector<AuthoredCall> snapshot = calls;  // a call may change the list
        typename AuthoredEventArg<Arg>::Scope scope(arg);
        for (const auto& call : snapshot) call.Call();
    }
    void Fields(FieldVisitor& v) { v("calls", calls); }
};

}  // namespace lapline
