/*
 * Checks and delivers one authored call, resolving the target handle and finding the method by
 * name each time, so a target destroyed in the meantime is noticed.
 */
#include "engine/assets/AuthoredEvent.h"

#include "engine/anim/ComponentMethods.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace lapline {

bool AuthoredCall::IsValid(std::string& error) const {
    if (!target.IsSet()) {
        error = "no target for method \"" + method + "\"";
        return false;
    }
    Component* c = target.get();
    if (!c) {
        error = "the target of method \"" + method + "\" was destroyed";
        return false;
    }
    // Find returns an empty function when nothing matches, which tests as false.
    if (!ComponentMethods::Find(*c, method)) {
        error = std::string(c->TypeName()) + " on \"" + c->name() + "\" declares no method \"" + method + "\"";
        return false;
    }
    return true;
}

bool AuthoredCall::Call() const {
    if (target.IsSet() && !target) return false;  // destroyed since: nobody to call
    std::string error;
    // Past this check the target is alive and declares the method, so the dereference and the call
    // below need no tests of their own.
    if (!IsValid(error)) {
        Log::Error("Authored event: " + error);
        return false;
    }
    // Keep the method by value: the call may destroy its own component.
    const auto fn = ComponentMethods::Find(*target.get(), method);
    fn();
    return true;
}

}  // namespace lapline
