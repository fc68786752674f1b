#pragma once
#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"

namespace lapline {

// Meta-game definitions of the application controller; it carries no field.
class MetaDef : public Asset {
public:
    void Fields(FieldVisitor&) {}
};

}  // namespace lapline
