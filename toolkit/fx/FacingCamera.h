#pragma once
#include "engine/core/Component.h"

namespace lapline {

// Keeps its object turned exactly like the main camera (labels and sprites that face the viewer).
class FacingCamera : public Behaviour {
    LAPLINE_COMPONENT(FacingCamera, Behaviour)
public:
    void Update() override;
};

}  // namespace lapline
