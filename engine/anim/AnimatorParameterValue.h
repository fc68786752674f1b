#pragma once
#include <cstdint>
#include <string>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// An animator's own starting value for one parameter of its controller; the member matching the
// parameter's type is used.
struct AnimatorParameterValue {
    std::string name;
    bool boolValue = false;
    std::int32_t intValue = 0;
    float floatValue = 0.f;

    void Fields(FieldVisitor& v) {
        v("name", name);
        v("boolValue", boolValue);
        v("intValue", intValue);
        v("floatValue", floatValue);
    }
};

}  // namespace lapline
