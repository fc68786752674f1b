/*
 * Turns the game loop's events into game reports on the bridge. Start resolves `app` to a report
 * source, takes its three events and subscribes one handler to each. When an event fires, its
 * handler looks up the bridge and the source afresh, so the level index and score are those of
 * that moment. A missing bridge costs that one report and an error in the log, while a missing
 * source or event at Start means nothing is subscribed.
 */
#include "services/analytics/AnalyticsController.h"

#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "services/analytics/IGameReportsSource.h"
#include "services/bridge/MetaZandle.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(AnalyticsController)

void AnalyticsController::Start() {
    IGameReportsSource* game = Source();
    // Source gives null both when `app` is unset and when it holds a component that is not an
    // IGameReportsSource.
    if (!game) {
        Log::Error("AnalyticsController on \"" + name() + "\": app is not set to the scene's AppController; no game is reported");
        return;
    }
    Event<>* started = game->GameStartedEvent();
    Event<>* won = game->GameWonEvent();
    Event<>* over = game->GameOverEvent();
    // All three events are checked before the first Subscribe, so a controller listens to the
    // whole set or to nothing.
    if (!started || !won || !over) {
        Log::Error("AnalyticsController on \"" + name() + "\": the application controller has no game loop; no game is reported");
        return;
    }
    // The handlers reach this component through a weak handle: a listener left behind by a
    // destroyed controller does nothing.
    Ref<AnalyticsController> self(this);
    started->Subscribe([self] { if (self) self->OnGameStarted(); });
    won->Subscribe([self] { if (self) self->OnGameWon(); });
    over->Subscribe([self] { if (self) self->OnGameOver(); });
}

// Index 0 gives "1" and index 41 gives "42".
std::string AnalyticsController::GetLevelTrackingIndex(std::int64_t currentLevelIdx) {
    // Unsigned wrap-around keeps the +1 defined for the largest index.
    return std::to_string(static_cast<std::int64_t>(static_cast<std::uint64_t>(currentLevelIdx) + 1u));
}

// 4294967301 (2^32 + 5) becomes 5, and 2147483648 becomes -2147483648. The float is exact only up
// to 2^24, so 16777217 is reported as 16777216.
float AnalyticsController::ReportedScore(std::int64_t score) {
    return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(score)));
}

IGameReportsSource* AnalyticsController::Source() const { return dynamic_cast<IGameReportsSource*>(app.get()); }

std::string AnalyticsController::LevelName() const {
    IGameReportsSource* game = Source();
    // Without a source the index counts as 0, which gives "level_1".
    return "level_" + GetLevelTrackingIndex(game ? game->CurrentLevelIdx() : 0);
}

void AnalyticsController::OnGameStarted() {
    MetaZandle* bridge = MetaZandle::Instance();
    if (!bridge) {
        Log::Error("AnalyticsController: no MetaZandle in the scene; the game start is not reported");
        return;
    }
    bridge->OnGameStarted(LevelName());
}

void AnalyticsController::OnGameWon() {
    MetaZandle* bridge = MetaZandle::Instance();
    IGameReportsSource* game = Source();
    if (!bridge || !game) {
        Log::Error("AnalyticsController: no MetaZandle in the scene; the win is not reported");
        return;
    }
    bridge->OnGameFinished(true, ReportedScore(game->CurrentScore()), LevelName());
}

void AnalyticsController::OnGameOver() {
    MetaZandle* bridge = MetaZandle::Instance();
    IGameReportsSource* game = Source();
    if (!bridge || !game) {
        Log::Error("AnalyticsController: no MetaZandle in the scene; the loss is not reported");
        return;
    }
    bridge->OnGameFinished(false, ReportedScore(game->CurrentScore()), LevelName());
}

}  // namespace lapline
