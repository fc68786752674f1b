#pragma once
#include <optional>
#include <string>

#include "game/app/SavedDataTUCategory.h"
#include "toolkit/inventory/TUTypeStrId.h"

namespace lapline {

// A key of the player's inventory, with the game's shared keys.
class SavedDataTUType : public TUTypeStrId<SavedDataTUCategory> {
public:
    SavedDataTUType() = default;
    SavedDataTUType(SavedDataTUCategory type, std::optional<std::string> id)
        : TUTypeStrId<SavedDataTUCategory>(type, std::move(id)) {}

    static const SavedDataTUType CURRENCY;            // (CURRENCY, "")
    static const SavedDataTUType BEST_SCORE_DEFAULT;  // (BEST_SCORE_DEFAULT, "")
    static const SavedDataTUType LEVEL_IDX;           // (PLAYER_LEVEL, "")
};

}  // namespace lapline
