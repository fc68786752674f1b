/*
 * Runs the pause state on three flags and reports changes through events. The minimise and focus
 * callbacks merge into one background state, whose changes may call Pause or Resume; Resume
 * finishes at once or starts a countdown that Update ends. StartGame must come first, since Pause
 * ignores a game that is not started.
 */
#include "services/device/PauseController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "toolkit/base/PlayMode.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(PauseController)

void PauseController::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("pauseInEditor", pauseInEditor);
    v("resumingCountdown", resumingCountdown);
    v("autoResume", autoResume);
    v.Method("StartGame", [this] { StartGame(); });
    v.Method("StopGame", [this] { StopGame(); });
    v.Method("Pause", [this] { Pause(); });
    v.Method("Resume", [this] { Resume(); });
}

void PauseController::StartGame() {
    started = true;
    paused = false;
    resuming = false;
}

// Raises no event. A countdown under way is dropped, because Update finishes a resume only while
// resuming is set.
void PauseController::StopGame() { started = paused = resuming = false; }

void PauseController::Pause() {
    if (!isActiveAndEnabled() || !started) return;
    // A pause during the countdown cancels it, so Update cannot resume the game afterwards.
    resuming = false;
    onGamePaused.Invoke();
    paused = true;
}

void PauseController::Resume() {
    if (resumingCountdown >= 1) {
        resuming = true;
        onGameResuming.Invoke();
        resumingTime = Time::unscaledTime();
    } else {
        FinishResume();
    }
}

void PauseController::FinishResume() {
    resuming = false;
    onGameResumed.Invoke();
    // Cleared after the event, so listeners of onGameResumed still see Paused() true but
    // Resuming() already false.
    paused = false;
}

float PauseController::ResumingRemainingTime() const {
    const float elapsed = Time::unscaledTime() - resumingTime;
    // With a countdown of 3 and 1.25 s elapsed, 1.75 is left.
    return elapsed <= static_cast<float>(resumingCountdown) ? static_cast<float>(resumingCountdown) - elapsed : 0.f;
}

void PauseController::Update() {
    if (resuming && Time::unscaledTime() - resumingTime > static_cast<float>(resumingCountdown)) FinishResume();
}

// Minimising and losing the focus both send a phone app to the background; a desktop window
// does either or both (a minimised window also loses the focus), so the two are combined and
// only a change of the combined state counts.
void PauseController::OnApplicationPause(bool pausedApp) { SetBackground(pausedApp, unfocused_); }

void PauseController::OnApplicationFocus(bool focused) { SetBackground(minimised_, !focused); }

void PauseController::SetBackground(bool minimised, bool unfocused) {
    const bool wasBackground = minimised_ || unfocused_;
    minimised_ = minimised;
    unfocused_ = unfocused;
    const bool background = minimised_ || unfocused_;
    if (background == wasBackground) return;
    // Tested after the flags are stored, so the background state stays tracked even when the
    // editor ignores it.
    if (PlayMode::IsEditor() && !pauseInEditor) return;
    if (background) {
        if (!paused && started) Pause();
    } else if (paused && started && autoResume) {
        Resume();
    }
}

}  // namespace lapline
