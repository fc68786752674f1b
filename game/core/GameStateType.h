#pragma once
#include <functional>

#include "game/core/StateBase.h"
#include "game/race/IInputsListener.h"

namespace lapline {

// A state of the game loop. While it is current, the object returned by getInputsListenerFunc
// receives the player's touches; without the function (or when it returns null) touches go nowhere.
class GameStateType : public StateBase<GameStateType> {
public:
    std::function<IInputsListener*()> getInputsListenerFunc;
};

}  // namespace lapline
