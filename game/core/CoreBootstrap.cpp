/*
 * Asks the assigned core controller for level 0 on Start; without one it logs an error and starts
 * nothing.
 */
#include "game/core/CoreBootstrap.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/core/CoreController.h"

namespace lapline {

void CoreBootstrap::Start() {
    if (!core) {
        Log::Error("CoreBootstrap " + name() + " has no core controller to start");
        return;
    }
    core->Warmup(0);
}

LAPLINE_REGISTER_COMPONENT(CoreBootstrap)

}  // namespace lapline
