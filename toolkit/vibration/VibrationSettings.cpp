/*
 * Copies the component's logging flag into VibrationManager's static state on Awake, where it
 * stays after the component is gone.
 */
#include "toolkit/vibration/VibrationSettings.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/LaunchOptions.h"
#include "toolkit/vibration/VibrationManager.h"

namespace lapline {

void VibrationSettings::Awake() {
    if (LaunchOptions::Current().dev) return;
    VibrationManager::LogEnabled = logRequests;
}

LAPLINE_REGISTER_COMPONENT(VibrationSettings)

}  // namespace lapline
