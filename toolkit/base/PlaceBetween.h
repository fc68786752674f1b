#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace lapline {

// Puts its object midway between two others when an authored event calls Place().
class PlaceBetween : public Behaviour {
    LAPLINE_COMPONENT(PlaceBetween, Behaviour)
public:
    Ref<Transform> obj1;
    Ref<Transform> obj2;

    // World position = the middle of obj1 and obj2; nothing when either is missing.
    void Place();

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
