#pragma once
#include "engine/assets/FieldVisitor.h"

namespace lapline {

// One weighted entry of a pool drawn by RandomPoolUtils::DrawElementFromPool.
template <class T>
struct RandomPoolElement {
    T element{};
    int weight = 1;

    void Fields(FieldVisitor& v) {
        v("element", element);
        v("weight", weight);
    }
};

}  // namespace lapline
