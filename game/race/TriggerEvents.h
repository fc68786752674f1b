#pragma once
#include "engine/assets/AuthoredEvent.h"
#include "engine/core/Component.h"

namespace lapline {

class Collider;

// A multicast event with one collider argument whose listeners are authored (or subscribed).
using ColliderEvent = AuthoredEvent<Collider*>;

// On an object with a trigger volume: relays what enters and leaves it to authored listeners. A
// section's finish line relays to Section.DidEnterStart and DidExitStart this way, a listener
// reading the collider as AuthoredEventArg<Collider*>::Current().
class TriggerEvents : public Behaviour {
    LAPLINE_COMPONENT(TriggerEvents, Behaviour)
public:
    ColliderEvent onTriggerEnter;
    ColliderEvent onTriggerExit;

    void OnTriggerEnter(Collider& other) override { onTriggerEnter.Invoke(&other); }
    void OnTriggerExit(Collider& other) override { onTriggerExit.Invoke(&other); }

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("onTriggerEnter", onTriggerEnter);
        v("onTriggerExit", onTriggerExit);
    }
};

}  // namespace lapline
