#include "game/race/Player.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/core/CoreDef.h"
#include "game/race/CarDriver.h"

namespace lapline {

void Player::Update() {
    const lapline::CoreDef* core = CoreDef();
    if (!core || !driver) return;
    if (isInputDown != core->player.invertControl) driver->Boost();
}

LAPLINE_REGISTER_COMPONENT(Player)

}  // namespace lapline
