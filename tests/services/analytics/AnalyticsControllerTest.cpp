/*
 * Checks how AnalyticsController turns a game's start, win and loss events into SDK reports. The
 * test raises an event on FakeGame, the controller reads level and score through
 * IGameReportsSource, and RecordingSdks notes the resulting calls in order. The controller
 * subscribes in Start, so one frame has to run before any event is raised.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "services/RecordingSdks.h"
#include "services/analytics/AnalyticsController.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/analytics/IGameReportsSource.h"
#include "services/bridge/MetaZandle.h"

using namespace lapline;

namespace {
using Calls = std::vector<std::string>;

// A game whose level index, score and outcome events the test drives.
class FakeGame : public Behaviour, public IGameReportsSource {
    LAPLINE_COMPONENT(FakeGame, Behaviour)
public:
    // Hands out the address of its own event, so raising the member reaches whoever subscribed
    // through the interface.
    Event<>* GameStartedEvent() override { return &onGameStarted; }
    Event<>* GameWonEvent() override { return &onGameWon; }
    Event<>* GameOverEvent() override { return &onGameOver; }
    std::int64_t CurrentLevelIdx() const override { return levelIdx; }
    std::int64_t CurrentScore() const override { return score; }

    Event<> onGameStarted, onGameWon, onGameOver;
    std::int64_t levelIdx = 0;
    std::int64_t score = 0;
};

class AnalyticsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        auto* go = GameObject::Create("App", &scene);
        game = go->AddComponent<FakeGame>();
        auto* bridgeObject = GameObject::Create("Bridge", &scene);
        // Inactive until the cohort provider is assigned, so the bridge does not become active
        // without it.
        bridgeObject->SetActive(false);
        auto* bridge = bridgeObject->AddComponent<MetaZandle>();
        bridge->cohortProvider = bridgeObject->AddComponent<ToolkitABCohortProvider>();
        bridgeObject->SetActive(true);
        analytics = GameObject::Create("Analytics", &scene)->AddComponent<AnalyticsController>();
        analytics->app = Ref<Component>(game);
        engine.Frame(1.f / 60.f);  // Start: the controller subscribes
        // Drops whatever was recorded during setup, so the tests compare only calls caused by
        // their own events.
        sdks.calls.clear();
    }
    // Only what the publisher SDK got.
    Calls PublisherCalls() const {
        Calls out;
        // rfind with position 0 matches only at the start of the line, so it works as a prefix
        // test.
        for (auto& c : sdks.calls)
            if (c.rfind("publisher.", 0) == 0) out.push_back(c);
        return out;
    }

    // Declared first and therefore destroyed last: the recorder is registered before the scene
    // exists and is still there while its components are torn down.
    RecordingSdks sdks;
    Scene scene{"analytics"};
    Engine engine{scene};
    FakeGame* game = nullptr;
    AnalyticsController* analytics = nullptr;
};

// Level index 0 is reported as level_1. For each event the publisher is told before analytics, and
// the start carries no score.
TEST_F(AnalyticsControllerTest, FirstLevelIsReportedAsLevel1StartedThenFailed) {
    game->onGameStarted();
    game->onGameOver();
    EXPECT_EQ(sdks.calls, (Calls{"publisher.GameStarted level_1", "analytics.Progression Start game",
                                 "publisher.GameFinished false level_1", "analytics.Progression Fail game 0"}));
}

// A loss does not close the level for reporting, so a win after it is reported too, without a
// second start.
TEST_F(AnalyticsControllerTest, RevivedThenWonGameGivesStartLossWinInOrder) {
    game->levelIdx = 4;
    game->onGameStarted();
    game->onGameOver();  // crash, then revive: the game loop raises no second start
    game->onGameWon();
    EXPECT_EQ(PublisherCalls(), (Calls{"publisher.GameStarted level_5", "publisher.GameFinished false level_5",
                                       "publisher.GameFinished true level_5"}));
}

TEST_F(AnalyticsControllerTest, ScoreIsCutToItsLow32Bits) {
    struct Case {
        std::int64_t score;
        float reported;
        const char* progression;
    };
    // 2^32 + 5 keeps only the 5. 2^31 sets the sign bit of the low 32 bits and becomes
    // -2147483648, while -1 stays -1. All three are exact as floats, so they can be compared for
    // equality.
    for (const Case& c : {Case{(std::int64_t{1} << 32) + 5, 5.f, "analytics.Progression Complete game 5"},
                          Case{-1, -1.f, "analytics.Progression Complete game -1"},
                          Case{std::int64_t{1} << 31, -2147483648.f, "analytics.Progression Complete game -2147483648"}}) {
        sdks.calls.clear();
        sdks.finishedScores.clear();
        game->score = c.score;
        game->onGameWon();
        ASSERT_EQ(sdks.finishedScores.size(), 1u);
        EXPECT_EQ(sdks.finishedScores[0], c.reported) << c.score;
        EXPECT_EQ(sdks.calls.back(), c.progression);
    }
}

TEST(AnalyticsTrackingName, IsTheOneBasedLevelNumberIn64Bits) {
    EXPECT_EQ(AnalyticsController::GetLevelTrackingIndex(0), "1");
    EXPECT_EQ(AnalyticsController::GetLevelTrackingIndex(41), "42");
    // 2^40 + 1 = 1099511627777; cut to 32 bits it would be 1.
    EXPECT_EQ(AnalyticsController::GetLevelTrackingIndex(std::int64_t{1} << 40), "1099511627777");
}

TEST(AnalyticsWiring, WithoutAGameNothingIsSubscribedAndTheErrorIsLogged) {
    Time::Reset();
    Scene scene{"analytics"};
    Engine engine{scene};
    auto* analytics = GameObject::Create("Analytics", &scene)->AddComponent<AnalyticsController>();
    // A transform is a valid component but no source of game reports, so the controller finds
    // nothing to subscribe to.
    analytics->app = Ref<Component>(analytics->transform());
    // Must be in place before the frame, because the error is logged when the controller starts.
    LogCapture log;
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
