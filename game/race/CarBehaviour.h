#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class Rigidbody;

// Copies a rotation every frame: `body` is turned like `target`.
class CarBehaviour : public Behaviour {
    LAPLINE_COMPONENT(CarBehaviour, Behaviour)
public:
    Ref<Rigidbody> body;
    Ref<Rigidbody> target;

    void Update() override;
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("body", body);
        v("target", target);
    }
};

}  // namespace lapline
