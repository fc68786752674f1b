#pragma once
#include "engine/core/Component.h"

namespace lapline {

// Switches its own object off before its first frame, once its creation hooks and those of its
// children have run (objects that must be set up but start hidden).
class DisableOnStart : public Behaviour {
    LAPLINE_COMPONENT(DisableOnStart, Behaviour)
public:
    void Start() override;
};

}  // namespace lapline
