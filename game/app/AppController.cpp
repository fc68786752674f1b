/*
 * Joins the core controller, which runs one game, to the saved record, which outlives it. Awake
 * subscribes to the core, Start prepares the first level through Quit, and results then come back
 * through the handlers. Those that change the record save it before raising an event, so a
 * listener that calls the getters reads the new value. ResetData, SetPlayerCohort and
 * DebugNextLevel end in Quit, so the prepared level follows the changed state. Without a saved
 * data controller the getters return 0 and the events are still raised.
 */
#include "game/app/AppController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/app/SavedData.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUType.h"
#include "game/core/CoreController.h"
#include "game/core/MetaDef.h"
#include "game/core/ScoreController.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/base/PlayMode.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(AppController)

namespace {
constexpr int kTargetFrameRate = 60;
constexpr std::int64_t kDebugRichCoins = 100000;
}  // namespace

void AppController::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("coreGame", coreGame);
    v("savedDataController", savedDataController);
    v("metaDef", metaDef);
    // The strings are the names these operations are bound under, so renaming a C++ method leaves
    // them unchanged. The lambdas hold a bare this and must not be called after the component is
    // gone.
    v.Method("Go", [this] { Go(); });
    v.Method("Quit", [this] { Quit(); });
    v.Method("Restart", [this] { Restart(); });
    v.Method("ResetData", [this] { ResetData(); });
    v.Method("DebugNextLevel", [this] { DebugNextLevel(); });
    v.Method("DebugRich", [this] { DebugRich(); });
    v.Method("DebugPoor", [this] { DebugPoor(); });
}

void AppController::Awake() {
    Time::SetTargetFrameRate(kTargetFrameRate);
    // The game moves bodies itself and syncs them when it needs to.
    Physics::SetAutoSyncTransforms(false);
    // The frame rate and physics settings above apply even without a core; only the subscriptions
    // are skipped.
    if (!coreGame) {
        Log::Error("AppController on \"" + name() + "\" has no core controller: no game can be played");
        return;
    }
    // The handlers reach this controller through a weak handle, so a core that outlives it
    // calls nothing.
    Ref<AppController> self(this);
    coreGame->onGameStarted.Subscribe([self] { if (self) self->OnGameStarted(); });
    coreGame->onGameOver.Subscribe([self] { if (self) self->OnGameOver(); });
    coreGame->onGameWon.Subscribe([self] { if (self) self->OnGameEnded(); });
    coreGame->currenciesController->onWinCurrencies.Subscribe([self](int count, Transform* from) {
        if (self) self->OnWinCurrency(count, from);
    });
}

// Subscriptions were made in Awake, so they are in place before this first warm-up. Listeners of
// onGameExited therefore hear it once at launch, before any game was played.
void AppController::Start() { Quit(); }

void AppController::Update() {
    const bool dev = PlayMode::IsEditor();
    // The key only raises the flag, so it shares one path with code that sets needRestart itself.
    // The flag is honoured outside the editor too, unlike the keys.
    if (dev && Input::GetKeyDown(Key::R)) needRestart = true;
    if (needRestart) {
        Restart();
        needRestart = false;
    }
    if (dev && Input::GetKeyDown(Key::Q)) Quit();
    if (dev && Input::GetKeyDown(Key::U)) DebugNextLevel();
}

void AppController::Go() {
    if (coreGame) coreGame->Go();
    else Log::Error("AppController: no core controller to start a game");
}

void AppController::Quit() {
    // Raised before the warm-up, so listeners deal with the game being left before the core
    // prepares the next one. The level is read from the record at this moment, which is how a win
    // or a reset takes effect.
    onGameExited.Invoke();
    if (coreGame) coreGame->Warmup(GetPlayerLevel());
    else Log::Error("AppController: no core controller to warm up a game");
}

void AppController::Restart() {
    Quit();
    Go();
}

SavedDataController* AppController::Saved() {
    SavedDataController* saved = savedDataController.get();
    if (!saved) Log::Error("AppController on \"" + name() + "\" has no saved data controller: progress is not kept");
    return saved;
}

void AppController::SaveData() {
    if (SavedDataController* saved = Saved()) saved->SaveData();
}

std::int64_t AppController::GetPlayerLevel() {
    SavedDataController* saved = Saved();
    // Level, best score and coins are all counts in the record's inventory, told apart by their
    // type. The 0 returned without a controller looks the same as a count of zero.
    return saved ? saved->SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX) : 0;
}

std::int64_t AppController::GetBestScore() {
    SavedDataController* saved = Saved();
    return saved ? saved->SavedData().inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT) : 0;
}

std::int64_t AppController::GetCurrencies() {
    SavedDataController* saved = Saved();
    return saved ? saved->SavedData().inventory.GetCount(SavedDataTUType::CURRENCY) : 0;
}

void AppController::ResetData() {
    // The record is reset before any event is raised, and Quit comes last so that it warms up the
    // level of the fresh record rather than the old one.
    if (MetaZandle* bridge = MetaZandle::Instance()) bridge->SetPlayerCohort(std::nullopt);
    else Log::Error("AppController: no MetaZandle in the scene; the cohort is only cleared with the preferences");
    PlayerPrefs::DeleteAll();
    // Answers kept for the forgotten cohort would outlive it: the next query draws anew.
    if (ABFeaturesController* features = ABFeaturesController::Instance()) features->ClearCache();
    if (SavedDataController* saved = Saved()) saved->ResetData();
    onCurrenciesChanged.Invoke();
    onLevelChanged.Invoke();
    onCohortChanged.Invoke();
    Quit();
}

void AppController::SetPlayerCohort(const std::string& cohort) {
    if (MetaZandle* bridge = MetaZandle::Instance()) bridge->SetPlayerCohort(cohort);
    else Log::Error("AppController: no MetaZandle in the scene; the cohort " + cohort + " is not set");
    // Cached feature answers are dropped before the event and the warm-up, so whatever queries a
    // feature in either gets an answer for the new cohort.
    if (ABFeaturesController* features = ABFeaturesController::Instance()) features->ClearCache();
    else Log::Error("AppController: no ABFeaturesController in the scene");
    onCohortChanged.Invoke();
    Quit();
}

void AppController::DebugNextLevel() {
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
        saved->SaveData();
    }
    onLevelChanged.Invoke();
    Quit();
}

void AppController::DebugRich() {
    if (SavedDataController* saved = Saved()) {
        // Adds to the balance, so repeated calls pile up: from 50 coins, two calls give 200050.
        // The prepared game is left alone, as there is no Quit here.
        saved->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, kDebugRichCoins);
        saved->SaveData();
    }
    onCurrenciesChanged.Invoke();
}

void AppController::DebugPoor() {
    if (SavedDataController* saved = Saved()) {
        // Sets the count outright instead of subtracting, so the result is zero whatever the
        // balance was.
        saved->SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 0);
        saved->SaveData();
    }
    onCurrenciesChanged.Invoke();
}

void AppController::OnGameEnded() {
    // The level goes up in memory first, so a save made inside RegisterBestScore already includes
    // it. SaveData is still needed after that, because RegisterBestScore returns without saving
    // when the score is no record.
    if (SavedDataController* saved = Saved()) saved->SavedData().inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
    RegisterBestScore();
    SaveData();
    onLevelCleared.Invoke();
}

void AppController::OnGameOver() { RegisterBestScore(); }

void AppController::RegisterBestScore() {
    const std::int64_t score = CurrentScore();
    // Equalling the best is not a record: with 500 stored, 500 returns here while 501 is stored
    // and announced.
    if (score <= GetBestScore()) return;
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, score);
        saved->SaveData();
    }
    onBestScoreChanged.Invoke();
}

void AppController::OnWinCurrency(int count, Transform*) { WinCurrencies(count); }

void AppController::WinCurrencies(int count) {
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, static_cast<std::int64_t>(count));
        saved->SaveData();
    }
    onCurrenciesChanged.Invoke();
}

// The pointers lead into the core controller, so they are null without one and must not be kept
// longer than it lives.
Event<>* AppController::GameStartedEvent() { return coreGame ? &coreGame->onGameStarted : nullptr; }
Event<>* AppController::GameWonEvent() { return coreGame ? &coreGame->onGameWon : nullptr; }
Event<>* AppController::GameOverEvent() { return coreGame ? &coreGame->onGameOver : nullptr; }

// Asks the core, not the record: on a win OnGameEnded has already raised the saved level.
std::int64_t AppController::CurrentLevelIdx() const { return coreGame ? coreGame->CurrentLevelIdx() : 0; }

std::int64_t AppController::CurrentScore() const {
    if (!coreGame || !coreGame->scoreController) return 0;
    return coreGame->scoreController->Score();
}

}  // namespace lapline
