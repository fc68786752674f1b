#pragma once
#include "game/app/SavedDataTUType.h"
#include "toolkit/inventory/Inventory.h"

namespace lapline {

// The player's coins, player level and best score, keyed by SavedDataTUType.
using SavedDataInventory = Inventory<SavedDataTUType>;

}  // namespace lapline
