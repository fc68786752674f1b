#include "game/race/Player.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/core/CoreDef.h"
#include "game/race/CarDriver.h"
#include "toolkit/vibration/VibrationManager.h"

namespace lapline {

void Player::Update() {
    if (!driver) return;
    const lapline::CoreDef* core = CoreDef();
    if (!core) return;
    if (isInputDown == core->player.invertControl) return;
    // Only a racing car boosts; without this test inverted controls would buzz the phone in the
    // menus and while drawing, where no finger is down.
    if (!driver->isRunning) return;
    VibrationManager::Vibrate(VibrationType::SMALL);
    driver->Boost();
}

LAPLINE_REGISTER_COMPONENT(Player)

}  // namespace lapline
