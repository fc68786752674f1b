#pragma once
#include "engine/core/Component.h"

namespace lapline {

// An empty marker component (authoring: it names the objects it sits on).
class Waypoint : public Behaviour {
    LAPLINE_COMPONENT(Waypoint, Behaviour)
};

}  // namespace lapline
