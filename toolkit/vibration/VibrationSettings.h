#pragma once
#include "engine/core/Component.h"

namespace lapline {

// The scene's say over the vibration manager: whether each request writes its information line
// ("Vibrate MEDIUM", "Vibration ignored ..."). A boost asks on every frame, so the shipped scene
// turns them off; the developer's build (--dev) keeps the manager's own default, on.
class VibrationSettings : public Behaviour {
    LAPLINE_COMPONENT(VibrationSettings, Behaviour)
public:
    bool logRequests = true;

    void Awake() override;
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("logRequests", logRequests);
    }
};

}  // namespace lapline
