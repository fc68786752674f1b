#include "game/race/Player.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/core/CoreDef.h"
#include "game/race/CarDriver.h"
#include "toolkit/vibration/VibrationManager.h"

namespace lapline {

void Player::Update() {
    const lapline::CoreDef* core = CoreDef();
    if (!core || !driver) return;
    // Renewed every such frame: the car stays at full boost while the condition holds, and the
    // vibration manager thins out the repeated requests.
    if (isInputDown != core->player.invertControl) {
        VibrationManager::Vibrate(VibrationType::SMALL);
        driver->Boost();
    }
}

LAPLINE_REGISTER_COMPONENT(Player)

}  // namespace lapline
