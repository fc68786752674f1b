#pragma once
#include "engine/core/Component.h"

namespace lapline {

// An empty marker component (authoring: it names the objects it sits on).
class SampleTarget : public Behaviour {
    LAPLINE_COMPONENT(SampleTarget, Behaviour)
};

}  // namespace lapline
