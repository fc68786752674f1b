#include "game/race/CarDriver.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "game/core/CoreDef.h"

namespace lapline {

void CarDriver::Boost() {
    if (!isRunning) return;
    const lapline::CoreDef* core = CoreDef();
    if (!core) return;
    currentBoost = core->player.racerDef.boostSpeed;
    boostStartTime = Time::time();
}

bool CarDriver::IsBoostedNow() {
    const lapline::CoreDef* core = CoreDef();
    if (!core) return false;
    return currentBoost > core->player.racerDef.boostSpeed - 5.f;
}

void CarDriver::Stop() {
    isRunning = false;
    SetEnabled(false);
}

void CarDriver::Crash() {
    if (carAlive) carAlive->SetActive(false);
    if (carCrashed) carCrashed->SetActive(true);
    Stop();
}

void CarDriver::Fields(FieldVisitor& v) {
    CoreBehaviour::Fields(v);
    v("steerMaxForce", steerMaxForce);
    v("mass", mass);
    v("massOnBoost", massOnBoost);
    v("angleDotTireMarks", angleDotTireMarks);
    v("pisteLayerMask", pisteLayerMask);
    v("carAlive", carAlive);
    v("carCrashed", carCrashed);
    v("def", def);
}

LAPLINE_REGISTER_COMPONENT(CarDriver)

}  // namespace lapline
