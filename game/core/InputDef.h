#pragma once
#include "engine/assets/FieldVisitor.h"

namespace lapline {

// Input tuning; it carries no field.
struct InputDef {
    void Fields(FieldVisitor&) {}
};

}  // namespace lapline
