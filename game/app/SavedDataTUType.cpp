/*
 * Defines the game's three shared inventory keys, each a category with an empty id, for lookups
 * elsewhere.
 */
#include "game/app/SavedDataTUType.h"

namespace lapline {

const SavedDataTUType SavedDataTUType::CURRENCY{SavedDataTUCategory::CURRENCY, ""};
const SavedDataTUType SavedDataTUType::BEST_SCORE_DEFAULT{SavedDataTUCategory::BEST_SCORE_DEFAULT, ""};
const SavedDataTUType SavedDataTUType::LEVEL_IDX{SavedDataTUCategory::PLAYER_LEVEL, ""};

}  // namespace lapline
