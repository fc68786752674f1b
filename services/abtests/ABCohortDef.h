#pragma once
#include <string>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// A feature's state for the players of one cohort.
struct ABCohortDef {
    std::string cohort;
    bool onModifier = true;

    void Fields(FieldVisitor& v) {
        v("cohort", cohort);
        v("onModifier", onModifier);
    }
};

}  // namespace lapline
