/*
 * Pairs an inventory key with a signed 64-bit amount, the form in which Inventory takes rewards
 * and costs and in which they are serialised.
 */
#pragma once
#include <cstdint>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// One amount of one inventory type.
template <class TUType>
class TransactionUnit {
public:
    TUType type{};
    std::int64_t count = 0;

    TransactionUnit() = default;
    TransactionUnit(TUType type, std::int64_t count) : type(std::move(type)), count(count) {}

    void Fields(FieldVisitor& v) {
        v("type", type);
        v("count", count);
    }
};

}  // namespace lapline
