/*
 * Drives a swinging multiplier gauge, a place label and the victory screen through simulated
 * frames, and checks what they show, pay and when they leave. The gauge is tested alone on a
 * hand-built object, and then inside the screen's prefab, where its frozen multiplier times the
 * score becomes the payout once a rewarded video has been seen. Callbacks on the gauge, the
 * currencies and the app record stops, payouts and exits, and the tests compare those records with
 * elapsed time. Time is static state shared by the tests, so a test that sets the scale to 0 puts
 * it back to 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ResultsWorld.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/ScoreController.h"
#include "game/race/RaceRunner.h"
#include "game/ui/UIGaugeMultiply.h"
#include "game/ui/UIRanking.h"
#include "game/ui/UIValueForGaugeMultiply.h"
#include "game/ui/UIVictory.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"

using namespace lapline;

namespace {

// A needle swinging over 1 s one way along 100 units, its multiplier equal to the phase × 4.
class GaugeTest : public ::testing::Test {
protected:
    GaugeTest() {
        Time::Reset();
        GameObject* go = GameObject::Create("Gauge", &scene);
        // The object stays inactive until its components have their fields, so whatever they do on
        // activation finds the cursor, curves and durations in place.
        go->SetActive(false);
        cursor = GameObject::Create("Cursor", go->transform())->transform();
        cursor->SetLocalPosition({-50.f, 0.f, 0.f});
        gauge = go->AddComponent<UIGaugeMultiply>();
        gauge->cursor = cursor;
        gauge->valueMultiplyWithTime = AnimationCurve::Linear(0.f, 0.f, 1.f, 4.f);
        gauge->moveCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
        gauge->moveDelta = {100.f, 0.f, 0.f};
        gauge->moveDuration = 1.f;
        value = go->AddComponent<UIValueForGaugeMultiply>();
        value->gaugeMultiply = gauge;
        value->delayStayMultiply = 0.4f;
        go->SetActive(true);
        // Stamps the stop with unscaled time, so the delay can be measured while the time scale is
        // 0.
        value->OnStop += [this](UIValueForGaugeMultiply* v) { stops.push_back(Time::unscaledTime()); };
    }
    // Runs frames of 1/50 s (one physics step each) for `seconds`.
    void Run(float seconds) {
        // Rounds instead of truncating, since a float quotient may land just under a whole number
        // and lose a frame. A half goes up: 0.25 s is 12.5 frames and runs 13.
        const int n = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }

    // Must stay declared before the engine, which is constructed from it; members are built in
    // declaration order and destroyed in reverse.
    Scene scene{"gauge"};
    Engine engine{scene};
    Transform* cursor = nullptr;
    UIGaugeMultiply* gauge = nullptr;
    UIValueForGaugeMultiply* value = nullptr;
    std::vector<float> stops;
};

TEST_F(GaugeTest, TheMultiplierFollowsTheSwingAtItsEndsAndMiddleAndPingPongs) {
    value->Setup(10);
    value->StartGauge();
    // Past 1 s the swing runs backwards: at 1.5 s the phase is back to 0.5, giving multiplier 2
    // and x 0, and at 2.25 s a new forward swing has phase 0.25, giving 1 and -25.
    struct Case { float at; float multiplier; float x; } cases[] = {
        {0.5f, 2.f, 0.f}, {1.0f, 4.f, 50.f}, {1.5f, 2.f, 0.f}, {2.0f, 0.f, -50.f}, {2.25f, 1.f, -25.f}};
    float now = 0.f;
    for (const Case& c : cases) {
        // Runs just the difference to the next sample, so a single unbroken swing is observed.
        Run(c.at - now);
        now = c.at;
        // The last physics step ran one step before the frame's time.
        EXPECT_NEAR(gauge->MultiplierValue(), c.multiplier, 0.1f) << "at " << c.at;
        // One step of 0.02 s moves the needle 2 units and the multiplier 0.08, so the tolerances
        // of 2.5 and 0.1 allow the lag of one step but not of two.
        EXPECT_NEAR(cursor->localPosition().x, c.x, 2.5f) << "at " << c.at;
    }
}

TEST_F(GaugeTest, APayoutTakesTheWholeMultiplierAndATapFreezesAtOnceThenStopsAfterRealTime) {
    value->Setup(7);
    value->StartGauge();
    Run(0.74f);  // phase 0.72: multiplier 2.9
    ASSERT_GT(gauge->MultiplierValue(), 2.5f);
    ASSERT_LT(gauge->MultiplierValue(), 3.f);
    // The fraction is dropped before multiplying: 2.88 becomes 2 and pays 7 × 2 = 14, where the
    // unrounded product would be about 20.
    EXPECT_EQ(value->CurrentMultiplier(), 2);
    EXPECT_EQ(value->GetCurrentValue(), 14);

    Time::SetTimeScale(0.f);
    const float tappedAt = Time::unscaledTime();
    value->ButtonTapped();
    // Read right after the tap with no frame in between, so any later movement of the needle shows
    // up against it.
    const glm::vec3 frozen = cursor->localPosition();
    Run(0.3f);
    EXPECT_TRUE(stops.empty()) << "the chosen multiplier stays on screen first";
    Run(0.2f);
    ASSERT_EQ(stops.size(), 1u) << "OnStop comes on real time, even with the game paused";
    // The stop can be noticed no earlier than the first frame past the delay, so the tolerance is
    // a little over one 0.02 s frame.
    EXPECT_NEAR(stops[0] - tappedAt, 0.4f, 0.03f);
    // With the scale at 0 a still needle would prove little; time must run again to show that the
    // tap itself froze it.
    Time::SetTimeScale(1.f);
    Run(0.5f);
    EXPECT_EQ(cursor->localPosition(), frozen);
    EXPECT_EQ(value->GetCurrentValue(), 14) << "the frozen multiplier is kept";
}

TEST_F(GaugeTest, ASetupWhileSwingingKeepsThePhaseAndAFreshSetupRestsTheNeedle) {
    value->Setup(1);
    value->StartGauge();
    Run(0.5f);
    const float startTime = gauge->startTime;
    // A second setup during the swing must leave the start time alone, or the needle would jump
    // back to the start of its path.
    value->Setup(1);
    EXPECT_EQ(gauge->startTime, startTime);
    EXPECT_TRUE(gauge->Started());
    gauge->gameObject()->SetActive(false);
    EXPECT_FALSE(gauge->Started()) << "disabling stops the swing";
    gauge->gameObject()->SetActive(true);
    // The resting end points are expected relative to wherever the needle stands now, not to its
    // original -50: p1 is that position and P2 lies one moveDelta further.
    const glm::vec3 now = cursor->localPosition();
    gauge->Setup();
    EXPECT_EQ(gauge->p1, now);
    EXPECT_EQ(gauge->P2, now + glm::vec3(100.f, 0.f, 0.f));
}

TEST(UIRankingTest, ThePlaceIsWrittenAndItsDecorationChosenTheLastStandingForEveryPlaceBeyond) {
    Scene scene{"ranking"};
    GameObject* root = GameObject::Create("Ranking", &scene);
    auto* ranking = root->AddComponent<UIRanking>();
    ranking->playerPosition = GameObject::Create("Text", root->transform())->AddComponent<TextWrapper>();
    std::vector<GameObject*> flavours;
    for (int i = 0; i < 3; ++i) {
        flavours.push_back(GameObject::Create("F" + std::to_string(i), root->transform()));
        ranking->flavourPositions.push_back(flavours.back());
    }
    // Encodes the active flags as one digit per decoration, so a single comparison also catches a
    // decoration left on from the previous place.
    auto shown = [&] {
        std::string s;
        for (GameObject* f : flavours) s += f->activeSelf() ? "1" : "0";
        return s;
    };
    // The decoration index is the place minus one, held within the list: place 5 gives 4 and falls
    // back to 2, place 0 gives -1 and rises to 0. The text still shows the place unchanged.
    struct Case { int place; const char* shown; } cases[] = {{1, "100"}, {2, "010"}, {3, "001"}, {5, "001"}, {0, "100"}};
    for (const Case& c : cases) {
        ranking->ShowPlace(c.place);
        EXPECT_EQ(shown(), c.shown) << "place " << c.place;
        EXPECT_EQ(ranking->playerPosition->text(), "Your place: " + std::to_string(c.place));
    }
    ranking->flavourPositions.clear();
    ranking->ShowPlace(2);  // nothing to activate, nothing breaks
    EXPECT_EQ(ranking->playerPosition->text(), "Your place: 2");
}

// The authored victory screen over a won game.
class VictoryTest : public ::testing::Test, public test::ResultsWorld {
protected:
    VictoryTest() {
        GameObject* tmpl = Prefabs::Load("ui/screens/Victory.json");
        EXPECT_NE(tmpl, nullptr);
        victory = Instantiate(*tmpl, canvasGo->transform())->GetComponent<UIVictory>();
        victory->Setup(app);
        victory->gameObject()->SetActive(false);
        Frames(1);
        Find<UIValueForGaugeMultiply>("Panel/Gauge")->OnStop += [this](UIValueForGaugeMultiply*) { ++stops; };
        core->currenciesController->onWinCurrencies += [this](int count, Transform*) { wins.push_back(count); };
        app->onGameExited += [this] { ++quits; };
    }
    template <class T = GameObject>
    T* Find(const char* path) {
        Transform* t = victory->transform()->Find(path);
        // A fatal assertion cannot be used in a function that returns a value, so a missing path
        // is reported here and null is returned; callers that dereference the result need the path
        // to exist.
        EXPECT_NE(t, nullptr) << path;
        if constexpr (std::is_same_v<T, GameObject>) return t ? t->gameObject() : nullptr;
        else return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    bool Active(const char* path) { return Find(path)->activeSelf(); }
    // Wins the level with `score` and shows the screen as the UI root does.
    void WinWith(std::int64_t score) {
        // The score and the place are set after the race has started and before the win, so both
        // are there when the win is handled and the screen is shown.
        PlayToRace();
        if (score) core->scoreController->IncScore(score, nullptr, ScoreType::DEFAULT_SCORE);
        PlayerCar()->racer->place = 2;
        PlayerWins();
        victory->Show();
    }
    // Names the visible controls in a fixed order. The first two carry a trailing space, so the
    // expected strings are "collect " but "gauge continue".
    std::string Controls() {
        return std::string(Active("Panel/Gauge") ? "gauge " : "") + (Active("Panel/ContinueCoins") ? "collect " : "") +
               (Active("Panel/ContinueNoCoins") ? "continue" : "");
    }

    UIVictory* victory = nullptr;
    std::vector<int> wins;
    int quits = 0, stops = 0;
};

TEST_F(VictoryTest, ScoreZeroWithoutVideosShowsOnlyThePlainContinueWhichQuitsAtOnce) {
    WinWith(0);
    // Compares the whole call list, so an additional request such as a rewarded video would fail
    // here too.
    EXPECT_EQ(bridge->calls, std::vector<std::string>{"ShowInterstitial"});
    EXPECT_EQ(Controls(), "continue");
    EXPECT_TRUE(Active("Panel/Score/Best")) << "0 is at least the best score 0";
    EXPECT_EQ(Find<TextWrapper>("Panel/Place/Text")->text(), "Your place: 2");
    EXPECT_TRUE(Active("Panel/Place/Icon/Place2"));
    EXPECT_FALSE(Active("Panel/Place/Icon/Place1"));
    EXPECT_EQ(Find<UIIncrementableCounter>("Panel/Level")->currentValue(), 1) << "the level just cleared";
    // No frames run between the press and the check, so the exit has to happen inside the press
    // itself.
    Find<ui::Button>("Panel/ContinueNoCoins/ContinueButton")->Press();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(wins.empty());
}

TEST_F(VictoryTest, ScoreZeroWithTheGaugeConditionsMetShowsTheGaugeWhichMultipliesZero) {
    bridge->rewardedAvailable = true;
    WinWith(0);
    EXPECT_EQ(Controls(), "gauge continue");
    auto* gauge = Find<UIGaugeMultiply>("Panel/Gauge");
    EXPECT_TRUE(gauge->Started());
    // The needle swings from its authored place at the bar's left end over the whole bar.
    EXPECT_EQ(gauge->p1, glm::vec3(-410.f, 34.f, 0.f));
    Transform* needle = Find<Transform>("Panel/Gauge/Bar/Cursor");
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_LE(std::abs(needle->localPosition().x), 410.5f);
        EXPECT_FLOAT_EQ(needle->localPosition().y, 34.f);
    }
    EXPECT_EQ(Find<UIValueForGaugeMultiply>("Panel/Gauge")->GetCurrentValue(), 0);
}

TEST_F(VictoryTest, EitherFeatureOffOrNoVideoKeepsTheGaugeHidden) {
    for (const std::string* off : {&ABFeatures::Ads_Rewarded, &ABFeatures::Multiply_Currencies_Gauge_On_Victory}) {
        bridge->rewardedAvailable = true;
        // Turns on every feature but the one under test, so a hidden gauge can be put down to that
        // one.
        for (ABFeature& f : features->def->features) f.defaultOn = f.id != *off;
        // The defaults were edited in place, so cached answers from before the edit have to be
        // dropped.
        features->ClearCache();
        WinWith(0);
        EXPECT_EQ(Controls(), "continue") << *off << " off";
        // Leaves the game so that the next pass can play and win a new one.
        app->Quit();
    }
}

TEST_F(VictoryTest, CollectPaysTheScoreOnceThenLeavesAfterTheRealTimeDelay) {
    WinWith(30);
    EXPECT_EQ(Controls(), "collect ");
    EXPECT_TRUE(Active("Panel/Score/Best")) << "30 is the new best score";
    Time::SetTimeScale(0.f);
    auto* collect = Find<ui::Button>("Panel/ContinueCoins/CollectButton");
    collect->Press();
    collect->Press();
    EXPECT_EQ(wins, std::vector<int>{30}) << "a second tap pays nothing more";
    // The two waits bracket the delay: still in the game 0.1 s before it ends, out 0.1 s after.
    Seconds(victory->collectDuration - 0.1f);
    EXPECT_EQ(quits, 0);
    Seconds(0.2f);
    EXPECT_EQ(quits, 1) << "the wait is real time, the game's time scale does not hold it";
    Time::SetTimeScale(1.f);
}

TEST_F(VictoryTest, TheBestBadgeShowsOnlyForAScoreAtLeastTheBest) {
    WinWith(50);
    Find<ui::Button>("Panel/ContinueCoins/CollectButton")->Press();
    // Waits out the exit that follows collecting, so the second win starts from a finished game
    // with 50 as the best score.
    Seconds(victory->collectDuration + 0.1f);
    WinWith(20);
    EXPECT_FALSE(Active("Panel/Score/Best")) << "20 after a best of 50";
    EXPECT_EQ(app->GetBestScore(), 50);
}

TEST_F(VictoryTest, AStoppedGaugeAsksForAVideoSeenPaysTheMultipliedValueNotSeenStays) {
    bridge->rewardedAvailable = true;
    bridge->seen = false;
    WinWith(10);
    EXPECT_EQ(Controls(), "gauge collect ");
    auto* gauge = Find<UIValueForGaugeMultiply>("Panel/Gauge");
    Frames(30);
    Find<ui::Button>("Panel/Gauge")->Press();
    const std::int64_t chosen = gauge->GetCurrentValue();
    // At a score of 10 this means the needle was stopped at a whole multiplier of 2 or more.
    EXPECT_GE(chosen, 20);
    EXPECT_FALSE(Find<ui::Button>("Panel/Gauge")->interactable());
    Seconds(gauge->delayStayMultiply + 0.05f);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(bridge->calls.back(), "ShowRewardedVideo multiplyCoins");
    Seconds(1.f);
    EXPECT_TRUE(wins.empty()) << "a refused video pays nothing";
    EXPECT_EQ(quits, 0) << "and the screen stays";
    EXPECT_EQ(Controls(), "gauge collect ") << "collect stays available";

    // Seen, the second time (a fresh showing, gauge set up again).
    app->Quit();
    bridge->seen = true;
    WinWith(10);
    Frames(30);
    Find<ui::Button>("Panel/Gauge")->Press();
    const std::int64_t second = gauge->GetCurrentValue();
    Seconds(gauge->delayStayMultiply + 0.05f);
    EXPECT_EQ(wins, std::vector<int>{static_cast<int>(second)});
    Find<ui::Button>("Panel/ContinueCoins/CollectButton")->Press();
    EXPECT_EQ(wins.size(), 1u) << "paid once";
    Seconds(victory->collectDuration + 0.1f);
    // One exit came from the explicit Quit between the two showings, the other from the paid
    // video; the extra collect press added none.
    EXPECT_EQ(quits, 2);
}

TEST_F(VictoryTest, AVideoStillPlayingWhenThePlayerLeavesPaysNothingLater) {
    bridge->rewardedAvailable = true;
    // Holds the video's answer back in pendingVideos, so the test can deliver it after the player
    // has collected.
    bridge->answerAtOnce = false;
    WinWith(10);
    Find<ui::Button>("Panel/Gauge")->Press();
    Seconds(Find<UIValueForGaugeMultiply>("Panel/Gauge")->delayStayMultiply + 0.05f);
    ASSERT_EQ(bridge->pendingVideos.size(), 1u);
    Find<ui::Button>("Panel/ContinueCoins/CollectButton")->Press();
    EXPECT_EQ(wins, std::vector<int>{10});
    // Reports the video as seen after the plain score of 10 was paid; the late answer must not add
    // a second payout.
    bridge->pendingVideos[0](true);
    EXPECT_EQ(wins, std::vector<int>{10}) << "the coins were collected already";
}

}  // namespace
