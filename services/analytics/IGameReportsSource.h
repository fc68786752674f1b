#pragma once
#include <cstdint>

#include "engine/core/Event.h"

namespace lapline {

// The game as the analytics reports see it: the outcome events of each game, the level index of
// the current game and its score. The application controller implements it over the game loop,
// so that the services layer does not depend on the game's classes.
class IGameReportsSource {
public:
    virtual ~IGameReportsSource() = default;
    // Null when the game loop is missing.
    virtual Event<>* GameStartedEvent() = 0;
    virtual Event<>* GameWonEvent() = 0;
    virtual Event<>* GameOverEvent() = 0;
    // The level index the current game was prepared with (0 for the first level).
    virtual std::int64_t CurrentLevelIdx() const = 0;
    virtual std::int64_t CurrentScore() const = 0;
};

}  // namespace lapline
