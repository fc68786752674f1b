/*
 * Ties pausing to the race and shows its state on screen. Awake subscribes to the core's events,
 * which tell the pause controller when a race runs, and to the controller's own events, which stop
 * and restore the game's time scale. LateUpdate does not rely on those events: it reads the
 * controller's state each frame and sets the overlay, the sign and the countdown from it.
 */
#include "game/app/GameDeviceServices.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/CoreController.h"
#include "services/device/FpsCounter.h"
#include "services/device/PauseController.h"
#include "toolkit/base/PlayMode.h"
#include "toolkit/ui/TextWrapper.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(GameDeviceServices)

void GameDeviceServices::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("core", core);
    v("pauseController", pauseController);
    v("fpsCounter", fpsCounter);
    v("pauseOverlay", pauseOverlay);
    v("pausedSign", pausedSign);
    v("countdownText", countdownText);
}

void GameDeviceServices::Awake() {
    // Before the counter's first frame, which hides it unless it starts visible.
    if (fpsCounter && PlayMode::IsEditor()) fpsCounter->startVisible = true;
    // The frame counter is set up above this check, so it works even when the references needed
    // for pausing are missing.
    if (!core || !pauseController) {
        Log::Error("GameDeviceServices on \"" + name() + "\" needs its core controller and pause controller");
        return;
    }
    Ref<PauseController> pause = pauseController;
    auto start = [pause] { if (pause) pause->StartGame(); };
    auto stop = [pause] { if (pause) pause->StopGame(); };
    core->onRaceStarted.Subscribe(start);
    // A warm-up ends the game as well, which covers a race left without a win or a game over.
    core->onWarmup.Subscribe(stop);
    core->onGameWon.Subscribe(stop);
    core->onGameOver.Subscribe(stop);
    Ref<GameDeviceServices> self(this);
    pauseController->onGamePaused.Subscribe([self] {
        if (!self) return;
        // Saved before the scale is zeroed; in the other order the resume would restore 0 and the
        // game would stay frozen. A game running at 0.5 returns to 0.5.
        self->scaleBeforePause = Time::timeScale();
        Time::SetTimeScale(0.f);
    });
    pauseController->onGameResumed.Subscribe([self] {
        if (self) Time::SetTimeScale(self->scaleBeforePause);
    });
}

}  // namespace lapline

namespace lapline {

void GameDeviceServices::Show(const Ref<GameObject>& object, bool shown) {
    // Accepts an empty reference, since the overlay parts are optional, and touches the object
    // only when its state changes, as this runs every frame.
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void GameDeviceServices::LateUpdate() {
    const bool paused = pauseController && pauseController->Paused();
    // Counting down still counts as paused, so the overlay stays up while the sign gives way to
    // the numbers.
    const bool counting = paused && pauseController->Resuming();
    Show(pauseOverlay, paused);
    Show(pausedSign, paused && !counting);
    if (countdownText) {
        Show(Ref<GameObject>(countdownText->gameObject()), counting);
        // Rounding up shows 2.3 seconds as "3" and 0.4 as "1"; the lower bound of 1 covers a
        // remaining time of exactly 0.
        if (counting) {
            // "3", "2", "1": the second being counted, never 0 while it still runs.
            const int left = std::max(1, static_cast<int>(std::ceil(pauseController->ResumingRemainingTime())));
            const std::string text = std::to_string(left);
            // The text is set only when the number changes, not every frame.
            if (countdownText->text() != text) countdownText->SetText(text);
        }
    }
}

}  // namespace lapline
