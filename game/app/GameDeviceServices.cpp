#include "game/app/GameDeviceServices.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/CoreController.h"
#include "services/device/FpsCounter.h"
#include "services/device/PauseController.h"
#include "toolkit/base/PlayMode.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(GameDeviceServices)

void GameDeviceServices::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("core", core);
    v("pauseController", pauseController);
    v("fpsCounter", fpsCounter);
}

void GameDeviceServices::Awake() {
    // Before the counter's first frame, which hides it unless it starts visible.
    if (fpsCounter && PlayMode::IsEditor()) fpsCounter->startVisible = true;
    if (!core || !pauseController) {
        Log::Error("GameDeviceServices on \"" + name() + "\" needs its core controller and pause controller");
        return;
    }
    Ref<PauseController> pause = pauseController;
    auto start = [pause] { if (pause) pause->StartGame(); };
    auto stop = [pause] { if (pause) pause->StopGame(); };
    core->onRaceStarted.Subscribe(start);
    core->onWarmup.Subscribe(stop);
    core->onGameWon.Subscribe(stop);
    core->onGameOver.Subscribe(stop);
    Ref<GameDeviceServices> self(this);
    pauseController->onGamePaused.Subscribe([self] {
        if (!self) return;
        self->scaleBeforePause = Time::timeScale();
        Time::SetTimeScale(0.f);
    });
    pauseController->onGameResumed.Subscribe([self] {
        if (self) Time::SetTimeScale(self->scaleBeforePause);
    });
}

}  // namespace lapline
