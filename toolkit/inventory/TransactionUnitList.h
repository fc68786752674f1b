#pragma once
#include <vector>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// A serialisable list of transaction units (a reward or a price made of several amounts).
template <class T>
class TransactionUnitList {
public:
    std::vector<T> content;

    void Fields(FieldVisitor& v) { v("content", content); }
};

}  // namespace lapline
