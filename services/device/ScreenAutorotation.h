#pragma once
#include <optional>

#include "engine/core/Component.h"

namespace lapline {

// Follows the phone's auto-rotation setting: each time the app gains focus it reads Android's
// "accelerometer_rotation" and allows the four orientations to rotate automatically when it is
// on, forbids them when it is off. A device without the Android runtime (a desktop) cannot read
// it and changes nothing; that is logged once.
class ScreenAutorotation : public Behaviour {
    LAPLINE_COMPONENT(ScreenAutorotation, Behaviour)
public:
    void OnApplicationFocus(bool focused) override;

private:
    void ToggleAutoRotation();
    // None when the setting cannot be read.
    std::optional<bool> DeviceAutoRotationIsOn();
};

}  // namespace lapline
