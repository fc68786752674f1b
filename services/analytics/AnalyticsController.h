#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class IGameReportsSource;

// Reports each game's start, win and loss to the publisher bridge (MetaZandle), named by the
// level's tracking name "level_<one-based level number>".
class AnalyticsController : public Behaviour {
    LAPLINE_COMPONENT(AnalyticsController, Behaviour)
public:
    // Authored: the scene's AppController (any component that is an IGameReportsSource).
    Ref<Component> app;

    // Subscribes the three reports to the game's events (never unsubscribed).
    void Start() override;

    // "level_" followed by this number.
    static std::string GetLevelTrackingIndex(std::int64_t currentLevelIdx);
    // The score cut to its low 32 bits as a signed int, then made a float.
    static float ReportedScore(std::int64_t score);

    void Fields(FieldVisitor& v) override {
        Super::Fields(v);
        v("app", app);
    }

private:
    void OnGameStarted();
    void OnGameWon();
    void OnGameOver();
    IGameReportsSource* Source() const;
    std::string LevelName() const;
};

}  // namespace lapline
