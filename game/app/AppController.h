#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "services/analytics/IGameReportsSource.h"

namespace lapline {

class CoreController;
class MetaDef;
class SavedDataController;
class Transform;

// The application's meta loop around the game loop: starts the first game at launch, starts and
// restarts games on request, and turns the core controller's outcomes into the saved record (one
// player level more per won level, the best score, the coins won), saving after each change and
// telling the UI through its events. Also the data reset and the debug operations.
class AppController : public Behaviour, public IGameReportsSource {
    LAPLINE_COMPONENT(AppController, Behaviour)
public:
    // Authored.
    Ref<CoreController> coreGame;
    Ref<SavedDataController> savedDataController;
    std::shared_ptr<MetaDef> metaDef;  // no operation reads it

    Event<> onGameExited;
    Event<> onCurrenciesChanged;
    Event<> onLevelChanged;
    Event<> onLevelCleared;
    Event<> onBestScoreChanged;
    Event<> onCohortChanged;

    // Restart the game at the next frame (a debug aid; never saved).
    bool needRestart = false;

    // The player starts the prepared level.
    void Go();
    // Back to the menu: onGameExited, then a warm-up of the saved player level.
    void Quit();
    void Restart();

    std::int64_t GetPlayerLevel();
    std::int64_t GetBestScore();
    std::int64_t GetCurrencies();

    // Forgets the cohort and every preference, writes a fresh record, tells the UI and quits.
    void ResetData();
    void SetPlayerCohort(const std::string& cohort);

    void DebugNextLevel();  // one player level more, then Quit
    void DebugRich();       // 100000 coins more
    void DebugPoor();       // no coins

    // Frame rate 60, no automatic transform sync of the physics, subscriptions to the core.
    void Awake() override;
    // The first Quit(): the saved player level is warmed up behind the main menu.
    void Start() override;
    // The developer's keys (lapline --dev only: R restart, Q quit, U next level) and needRestart.
    void Update() override;

    // What the analytics reports read.
    Event<>* GameStartedEvent() override;
    Event<>* GameWonEvent() override;
    Event<>* GameOverEvent() override;
    std::int64_t CurrentLevelIdx() const override;
    std::int64_t CurrentScore() const override;

    void Fields(FieldVisitor& v) override;

private:
    void OnGameStarted() {}
    void OnGameEnded();
    void OnGameOver();
    void RegisterBestScore();
    void OnWinCurrency(int count, Transform* fromObj);
    void WinCurrencies(int count);

    // The record's controller, or null (logged) when it is not authored.
    SavedDataController* Saved();
    void SaveData();
};

}  // namespace lapline
