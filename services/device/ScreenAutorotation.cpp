/*
 * Copies the device's rotation setting to the screen each time focus is gained, so a change made
 * while the app was away is picked up on return.
 */
#include "services/device/ScreenAutorotation.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "toolkit/vibration/AndroidRuntime.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(ScreenAutorotation)

void ScreenAutorotation::OnApplicationFocus(bool focused) {
    if (focused) ToggleAutoRotation();
}

std::optional<bool> ScreenAutorotation::DeviceAutoRotationIsOn() {
    const std::optional<int> value = AndroidRuntime::Current().GetSystemSettingInt("accelerometer_rotation");
    // A failed read stays distinct from "off", so the caller can leave the screen alone. Of the
    // values read, only 1 counts as on.
    if (!value) return std::nullopt;
    return *value == 1;
}

void ScreenAutorotation::ToggleAutoRotation() {
    const std::optional<bool> on = DeviceAutoRotationIsOn();
    if (!on) {
        // Static, so shared by all instances: the message is logged once per run, not at each
        // focus.
        static bool announced = false;
        if (!announced) {
            announced = true;
            Log::Info("ScreenAutorotation: the auto-rotation setting cannot be read here (no Android runtime); "
                      "the screen keeps its orientation");
        }
        return;
    }
    // The flags are written before the mode, so they already hold the new values when AutoRotation
    // is set.
    Screen::autorotateToPortrait = *on;
    Screen::autorotateToPortraitUpsideDown = *on;
    Screen::autorotateToLandscapeLeft = *on;
    Screen::autorotateToLandscapeRight = *on;
    Screen::orientation = ScreenOrientation::AutoRotation;
}

}  // namespace lapline
