#pragma once
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"

namespace lapline {

// The A/B cohorts a player can be drawn into besides the control cohort (content/defs/ABCohorts*.json).
class ABCohortsDef : public Asset {
public:
    // Chance, from 0 to 1, of each cohort (the control cohort included) being drawn.
    float cohortPercentageChance = 0.f;
    // The cohorts besides the control cohort, in drawing order.
    std::vector<std::string> cohorts;

    void Fields(FieldVisitor& v) {
        v("cohortPercentageChance", cohortPercentageChance);
        v("cohorts", cohorts);
    }
};

}  // namespace lapline
