#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class CoreController;
class FpsCounter;
class PauseController;

// Connects the device services to the game: a race in progress is what the pause controller
// pauses (the game's time stops while paused and runs again once the resume is over), and the
// developer's build shows the frame counter.
class GameDeviceServices : public Behaviour {
    LAPLINE_COMPONENT(GameDeviceServices, Behaviour)
public:
    Ref<CoreController> core;
    Ref<PauseController> pauseController;
    Ref<FpsCounter> fpsCounter;  // optional

    void Awake() override;
    void Fields(FieldVisitor& v) override;

private:
    float scaleBeforePause = 1.f;
};

}  // namespace lapline
