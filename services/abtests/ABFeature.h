#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "services/abtests/ABCohortDef.h"

namespace lapline {

// One feature flag: its state for players in no listed cohort and its per-cohort overrides.
struct ABFeature {
    std::string id;
    bool defaultOn = false;
    std::vector<ABCohortDef> modifierCohort;

    void Fields(FieldVisitor& v) {
        v("id", id);
        v("defaultOn", defaultOn);
        v("modifierCohort", modifierCohort);
    }
};

}  // namespace lapline
