#pragma once
#include <cstdint>
#include <string>

#include "game/app/SavedDataTUType.h"
#include "toolkit/inventory/TransactionUnit.h"
#include "toolkit/inventory/TransactionUnitList.h"

namespace lapline {

// An amount of one key of the player's inventory; the int count is widened to 64 bits.
class SavedDataTU : public TransactionUnit<SavedDataTUType> {
public:
    SavedDataTU() = default;
    SavedDataTU(SavedDataTUCategory category, std::string id, std::int32_t count)
        : TransactionUnit<SavedDataTUType>(SavedDataTUType(category, std::move(id)), count) {}
    SavedDataTU(const SavedDataTUType& type, std::int32_t count) : TransactionUnit<SavedDataTUType>(type, count) {}
};

using SavedDataTUList = TransactionUnitList<SavedDataTU>;

}  // namespace lapline
