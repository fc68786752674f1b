#pragma once
#include <cstdint>

namespace lapline {

// Categories of the player's inventory, stored as their integer values.
enum class SavedDataTUCategory : std::int32_t {
    CURRENCY = 0,             // coins
    SKIN = 1,                 // declared; no key of the game uses it
    BEST_SCORE_DEFAULT = 10,  // best score
    PLAYER_LEVEL = 11,        // index of the next level to play, from 0
};

}  // namespace lapline
