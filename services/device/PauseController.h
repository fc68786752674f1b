#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace lapline {

// Pauses a running game when the app goes to the background — the window loses focus or is
// minimised — and resumes it when the app comes back, by itself (autoResume) or when told, after
// an optional countdown of real time (it runs while the game's time is stopped). It only tells:
// the game listens to its events. States: stopped (not Started); running; paused; resuming
// (Paused and Resuming, the countdown running).
class PauseController : public Behaviour {
    LAPLINE_COMPONENT(PauseController, Behaviour)
public:
    // Authored.
    bool pauseInEditor = false;      // react to the background also in the developer's build
    std::int32_t resumingCountdown = 3;  // seconds; below 1 resumes at once
    bool autoResume = true;

    Event<> onGamePaused;
    Event<> onGameResuming;
    Event<> onGameResumed;

    bool Started() const { return started; }
    bool Paused() const { return paused; }
    bool Resuming() const { return resuming; }
    float resumingTime = 0.f;  // real time the countdown started at

    void StartGame();
    void StopGame();
    void Pause();
    void Resume();
    // Seconds of the countdown left (0 once it is over).
    float ResumingRemainingTime() const;

    void Update() override;
    void OnApplicationPause(bool pausedApp) override;
    void OnApplicationFocus(bool focused) override;
    void Fields(FieldVisitor& v) override;

private:
    // The app is in the background while it is minimised or has lost the focus.
    void SetBackground(bool minimised, bool unfocused);
    void FinishResume();

    bool started = false;
    bool paused = false;
    bool resuming = false;
    bool minimised_ = false;
    bool unfocused_ = false;
};

}  // namespace lapline
