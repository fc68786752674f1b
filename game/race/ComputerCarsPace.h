#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class Section;

// A section's say over how hard its computer cars drive: when the section has set its cars up,
// this gives every computer car (not the player's) the section's boosting (the AutoBoost heading
// test, phase lengths and pauses) and, when set, its steering force and boosted steering mass.
// Harder sections author quicker computer cars; the cars' templates keep the values of a section
// without one.
class ComputerCarsPace : public Behaviour {
    LAPLINE_COMPONENT(ComputerCarsPace, Behaviour)
public:
    Ref<Section> section;
    float dotValueMinToBoost = 0.99f;
    glm::vec2 minMax_MaxTimeBoost{0.f, 0.f};
    glm::vec2 minMax_MinTimeNoBoost{0.1f, 0.2f};
    float steerMaxForce = 0.f;  // 0: the car's own
    float massOnBoost = 0.f;    // 0: the car's own

    // The section's Setup has run by then: its cars exist.
    void Start() override;
    // Gives the section's computer cars this pace; returns how many took it.
    int Apply();
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
