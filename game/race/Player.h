#pragma once
#include "engine/core/Ref.h"
#include "game/core/CoreBehaviour.h"
#include "game/race/IInputsListener.h"

namespace lapline {

class CarDriver;

// The touch listener of the race: while the finger is held (released, with inverted controls)
// the player's car boosts, renewed every frame, with a small vibration. One is created at every
// warm-up.
class Player : public CoreBehaviour, public IInputsListener {
    LAPLINE_COMPONENT(Player, CoreBehaviour)
public:
    Ref<CarDriver> driver;  // the player's car, set by the core controller
    bool isInputDown = false;

    void InputDown(const glm::vec3&) override { isInputDown = true; }
    void InputMove(const glm::vec3&) override {}
    void InputUp() override { isInputDown = false; }
    void InputCancel() override { isInputDown = false; }

    void Update() override;
};

}  // namespace lapline
