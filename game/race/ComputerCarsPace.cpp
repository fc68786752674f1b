/*
 * Copies one shared set of boost and steering values onto the section's runners other than the
 * player's, when the component starts. Apply writes straight into each car's AutoBoost and
 * CarDriver, replacing what they held.
 */
#include "game/race/ComputerCarsPace.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/Section.h"
#include "game/race/AutoBoost.h"
#include "game/race/CarDriver.h"
#include "game/race/SplineRunner.h"

namespace lapline {

void ComputerCarsPace::Start() { Apply(); }

int ComputerCarsPace::Apply() {
    if (!section) return 0;
    int applied = 0;
    for (const Ref<SplineRunner>& runner : section->drivers) {
        if (!runner || runner == section->player) continue;
        if (AutoBoost* boost = runner->gameObject()->GetComponent<AutoBoost>()) {
            boost->dotValueMinToBoost = dotValueMinToBoost;
            boost->minMax_MaxTimeBoost = minMax_MaxTimeBoost;
            boost->minMax_MinTimeNoBoost = minMax_MinTimeNoBoost;
        }
        if (CarDriver* driver = runner->driver.get()) {
            // Zero or less leaves the car's own value in place; the boost settings above have no
            // such exception and are always copied.
            if (steerMaxForce > 0.f) driver->steerMaxForce = steerMaxForce;
            if (massOnBoost > 0.f) driver->massOnBoost = massOnBoost;
        }
        // Counts the runner even when it has neither an AutoBoost nor a driver to change.
        ++applied;
    }
    return applied;
}

void ComputerCarsPace::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("section", section);
    v("dotValueMinToBoost", dotValueMinToBoost);
    v("minMax_MaxTimeBoost", minMax_MaxTimeBoost);
    v("minMax_MinTimeNoBoost", minMax_MinTimeNoBoost);
    v("steerMaxForce", steerMaxForce);
    v("massOnBoost", massOnBoost);
}

LAPLINE_REGISTER_COMPONENT(ComputerCarsPace)

}  // namespace lapline
