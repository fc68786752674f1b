/*
 * Plays out coin wins and game overs on the authored prefabs, with the core's events raised by
 * hand and the engine stepped frame by frame. The coin fixture sends wins through onWinCurrencies
 * and judges the result by which children of the popping container are switched on, where they
 * stand and which callbacks arrive. The game-over fixture crashes the player's car, opens the menu
 * and reads which of its two containers is active, while the bridge of ResultsWorld decides
 * whether a video is ready and how it ends. Timings are set before the win or crash they affect,
 * and the callback counters run on through a test without being reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ResultsWorld.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioSource.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/ui/UICoins.h"
#include "toolkit/pooling/PoolsManager.h"
#include "game/ui/UIGameOver.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMoveToTarget.h"

using namespace lapline;

namespace {

// The authored HUD coin counter, set up by hand as the HUD does, with the flying coins counted as
// they pop (switched on under the container) and as they arrive.
class CoinsTest : public ::testing::Test, public test::ResultsWorld {
protected:
    CoinsTest() {
        // The camera sits ten units back on z, so a source left at its default position projects
        // to the screen's centre, which the position test relies on.
        GameObject* cam = GameObject::Create("Main Camera", &scene);
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0.f, 0.f, -10.f});
        GameObject* tmpl = Prefabs::Load("ui/hud/Coins.json");
        EXPECT_NE(tmpl, nullptr);
        coins = Instantiate(*tmpl, canvasGo->transform())->GetComponent<UICoins>();
        // The first frame warms up level 0, so the counter is handed an app whose game already has
        // a level.
        Frames(1);
        coins->Setup(app);
        coins->onCollectCoin += [this] { ++groups; };
        coins->onCollectCoinDone += [this] { ++arrivals; };
        source = GameObject::Create("Source", &scene)->transform();
    }
    // Counts coins in the air: each child adds 0 or 1, and coins lying switched off in the pool,
    // or children without a UIMoveToTarget, add nothing.
    int Flying() const {
        int n = 0;
        Transform* cont = coins->poppingCont.get();
        for (int i = 0; i < cont->childCount(); ++i)
            n += cont->GetChild(i)->gameObject()->activeSelf() && cont->GetChild(i)->gameObject()->GetComponent<UIMoveToTarget>();
        return n;
    }
    // The game times at which coins pop, watched frame by frame over `seconds`.
    std::vector<float> PopTimes(float seconds) {
        std::vector<float> times;
        // Starting from the present count keeps coins already in the air out of the result.
        int seen = Flying();
        for (int i = 0; i < static_cast<int>(seconds * 100.f); ++i) {
            engine.Frame(0.01f);
            const int now = Flying();
            // Two coins appearing in one frame are recorded with the same time. A drop in the
            // count records nothing, and a pop and an arrival in the same frame would cancel out,
            // so no coin may land during the watch.
            for (int k = seen; k < now; ++k) times.push_back(Time::time());
            seen = now;
        }
        return times;
    }
    void Configure(float minDt, float groupDuration) {
        coins->minPoppinCoinDT = minDt;
        coins->maxPoppingCoinGroupDuration = groupDuration;
        // Five seconds outlasts the longest watch in these tests, 1.5 s. Tests that want another
        // flight time or delay must set it after calling Configure, which overwrites both.
        coins->poppingCurrencyPrefab->animDuration = 5.f;  // nothing arrives while pops are counted
        coins->poppingCurrencyPrefab->initialDelay = 0.f;
    }
    // Takes back coins still in flight, so that one case's coins do not stay in the count of the
    // next.
    void ReleaseAll() { PoolsManager::ReleaseAllPooledChildren(coins->poppingCont->gameObject()); }
    // n times give n - 1 gaps; with fewer than two times the result is empty and a loop over it
    // checks nothing, which is why callers assert the number of pops first.
    static std::vector<float> Gaps(const std::vector<float>& t) {
        std::vector<float> g;
        for (std::size_t i = 1; i < t.size(); ++i) g.push_back(t[i] - t[i - 1]);
        return g;
    }

    UICoins* coins = nullptr;
    Transform* source = nullptr;
    int groups = 0, arrivals = 0;
};

TEST_F(CoinsTest, TheCounterShowsTheSavedTotalAndCountsUpWhenItChanges) {
    auto* counter = coins->coinsCounter.get();
    EXPECT_EQ(counter->currentValue(), 0);
    app->DebugRich();
    // The target jumps at once, while the displayed value first waits out the delay and then
    // climbs for incDuration.
    EXPECT_EQ(counter->targetValue, 100000);
    Seconds(counter->delay + counter->incDuration + 0.1f);
    EXPECT_EQ(counter->currentValue(), 100000);
}

TEST_F(CoinsTest, GroupsAreSpreadNeverWiderThanTheLargestGapAndQueueBehindEachOther) {
    // The expected gap is the smaller of duration / count and minDt, so minDt acts as an upper
    // limit. Ten coins share 1 s at 0.1 s each; two coins would get 0.5 s each and are held to 0.2
    // s.
    struct Case { int count; float minDt, duration, gap; } cases[] = {{10, 0.2f, 1.f, 0.1f}, {2, 0.2f, 1.f, 0.2f}};
    for (const Case& c : cases) {
        Configure(c.minDt, c.duration);
        core->currenciesController->onWinCurrencies.Invoke(c.count, source);
        const std::vector<float> times = PopTimes(c.gap * c.count + 0.3f);
        ASSERT_EQ(times.size(), static_cast<std::size_t>(c.count)) << c.count;
        // A pop is noticed only at the end of a 0.01 s frame, so the tolerance is a little more
        // than one frame.
        for (float g : Gaps(times)) EXPECT_NEAR(g, c.gap, 0.015f) << c.count << " coins";
        ReleaseAll();
        Frames(1);
    }
    EXPECT_EQ(groups, 2) << "one group sound per win";

    // A second group raised while the first still waits starts after the first one's last coin.
    Configure(0.2f, 1.f);
    core->currenciesController->onWinCurrencies.Invoke(3, source);
    core->currenciesController->onWinCurrencies.Invoke(2, source);
    const std::vector<float> times = PopTimes(1.5f);
    ASSERT_EQ(times.size(), 5u);
    // Five pops give four gaps, and the third is the one between the groups: it must also be 0.2
    // s, neither zero from overlapping nor longer from a pause.
    for (float g : Gaps(times)) EXPECT_NEAR(g, 0.2f, 0.015f);
}

TEST_F(CoinsTest, TheFirstCoinPopsAtTheSourceTheOthersAroundIt) {
    Configure(0.05f, 1.f);
    coins->maxPoppingCoinGroupDelta = {3.f, 3.f, 0.f};
    coins->poppingCurrencyPrefab->initialDelay = 10.f;  // the coins stay where they popped
    core->currenciesController->onWinCurrencies.Invoke(4, source);
    // Called only to pass the time: four coins 0.05 s apart are all out well within 0.3 s.
    PopTimes(0.3f);
    std::vector<glm::vec2> at;
    Transform* cont = coins->poppingCont.get();
    for (int i = 0; i < cont->childCount(); ++i)
        if (cont->GetChild(i)->gameObject()->GetComponent<UIMoveToTarget>())
            at.push_back(glm::vec2(cont->GetChild(i)->localPosition()));
    ASSERT_EQ(at.size(), 4u);
    // The source is in front of the camera at the screen's centre: the container's centre.
    EXPECT_NEAR(at[0].x, 0.f, 1.f);
    // Children are read in sibling order, so at[0] stands for the coin that popped first.
    EXPECT_NEAR(at[0].y, 0.f, 1.f);
    int offset = 0;
    for (std::size_t i = 1; i < at.size(); ++i) offset += glm::length(at[i]) > 1.f;
    // Two of the three later coins are enough, since one may happen to land within a unit of the
    // source.
    EXPECT_GE(offset, 2);
}

TEST_F(CoinsTest, ACoinFliesToTheCounterAndAReusedCoinSoundsOncePerArrival) {
    Configure(0.1f, 1.f);
    coins->poppingCurrencyPrefab->animDuration = 0.3f;
    for (int flight = 1; flight <= 3; ++flight) {
        core->currenciesController->onWinCurrencies.Invoke(1, source);
        Seconds(0.1f);
        ASSERT_EQ(Flying(), 1);
        // Together with the 0.1 s above this makes 0.6 s, twice the flight time, so the coin has
        // landed before the next win.
        Seconds(0.5f);
        EXPECT_EQ(Flying(), 0) << "back in the pool on arrival";
        // An exact count catches a reused coin that reports to an additional listener on each
        // flight: the second flight would then bring the total to 3 instead of 2.
        EXPECT_EQ(arrivals, flight) << "flight " << flight;
    }
    Transform* cont = coins->poppingCont.get();
    // A new coin for each of the three flights would leave at least three children.
    EXPECT_LE(cont->childCount(), 2) << "the pool reuses its coin";
}

TEST_F(CoinsTest, CoinsLandingTogetherClimbTheMajorScaleAndALaterGroupStartsAgain) {
    Configure(0.05f, 1.f);
    coins->poppingCurrencyPrefab->animDuration = 0.3f;
    // The pitch of the sound each arrival starts: the newest sound object under the display.
    std::vector<float> pitches;
    // The walk goes from the last child back and stops at the first AudioSource, so an arrival's
    // sound must already be under the display when this event is raised, or the previous coin's
    // pitch would be read.
    coins->onCollectCoinDone += [this, &pitches] {
        Transform* t = coins->transform();
        for (int i = t->childCount() - 1; i >= 0; --i) {
            if (auto* src = t->GetChild(i)->gameObject()->GetComponent<AudioSource>()) {
                pitches.push_back(src->pitch);
                return;
            }
        }
    };
    core->currenciesController->onWinCurrencies.Invoke(4, source);
    Seconds(1.f);
    ASSERT_EQ(pitches.size(), 4u);
    // Up the major scale: whole tone, whole tone, half tone, each a step of 1.06.
    const float expected[] = {1.f, std::pow(1.06f, 2.f), std::pow(1.06f, 4.f), std::pow(1.06f, 5.f)};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pitches[i], expected[i], 1e-4f) << "coin " << i;
    // This coin lands roughly 0.85 s after the last one of the first group, whose coins landed
    // 0.05 s apart.
    core->currenciesController->onWinCurrencies.Invoke(1, source);
    Seconds(1.f);
    ASSERT_EQ(pitches.size(), 5u);
    EXPECT_NEAR(pitches[4], 1.f, 1e-4f) << "a group landing later starts at the bottom again";
}

// The authored game-over screen over a crashed game; the revive offer lasts 4 s.
class GameOverTest : public ::testing::Test, public test::ResultsWorld {
protected:
    GameOverTest() {
        // With 4 s each second drains a quarter of the gauge, so two seconds leave 0.5.
        def->maxReviveDuration = 4.f;
        GameObject* tmpl = Prefabs::Load("ui/screens/GameOver.json");
        EXPECT_NE(tmpl, nullptr);
        menu = Instantiate(*tmpl, canvasGo->transform())->GetComponent<UIGameOver>();
        menu->Setup(app);
        menu->gameObject()->SetActive(false);
        Frames(1);
        core->onRevive += [this] { ++revives; };
        app->onGameExited += [this] { ++quits; };
    }
    // Takes the game all the way to its end: into the race, the crash event for the player's car,
    // and only then the menu.
    void Crash() {
        PlayToRace();
        PlayerCrashes();
        menu->Show();
    }
    // Both containers go into the text, so comparing with "retry" also proves that the revive
    // offer is off; both on would read "reviveretry", and neither gives an empty text.
    std::string Shown() {
        return std::string(menu->respawnCont->activeSelf() ? "revive" : "") + (menu->retryCont->activeSelf() ? "retry" : "");
    }
    // The path must name an existing object with a button, since the lookup is used without a
    // check.
    ui::Button* Control(const char* path) {
        return menu->transform()->Find(path)->gameObject()->GetComponent<ui::Button>();
    }

    UIGameOver* menu = nullptr;
    int revives = 0, quits = 0;
};

TEST_F(GameOverTest, WithoutARewardedVideoTheRetryShowsAndQuits) {
    Crash();
    // Comparing the whole list proves that the interstitial was asked for once and that no
    // rewarded video was requested.
    EXPECT_EQ(bridge->calls, std::vector<std::string>{"ShowInterstitial"});
    EXPECT_EQ(Shown(), "retry");
    Control("Panel/RetryCont/RetryButton")->Press();
    EXPECT_EQ(quits, 1);
}

TEST_F(GameOverTest, TheOfferDrainsInRealTimeAndExpiresIntoTheRetry) {
    bridge->rewardedAvailable = true;
    Crash();
    EXPECT_EQ(Shown(), "revive");
    EXPECT_FLOAT_EQ(menu->respawnGauge->CurrentValue(), 1.f);
    // Scaled time now stands still while frames still pass, so the gauge can move only if it
    // counts unscaled time.
    Time::SetTimeScale(0.f);
    Seconds(2.f);
    EXPECT_NEAR(menu->respawnGauge->targetValue, 0.5f, 0.02f) << "halfway in real time";
    // 4.1 s in total, just past the 4 s offer.
    Seconds(2.1f);
    EXPECT_EQ(Shown(), "retry");
    // The time scale is global and would carry over into later tests; the checks above are
    // EXPECTs, which do not leave the test early, so this line is reached.
    Time::SetTimeScale(1.f);
}

TEST_F(GameOverTest, TheReviveIsOncePerGameARefusedVideoKeepsTheOfferAndDeclineShowsTheRetry) {
    bridge->rewardedAvailable = true;
    bridge->seen = false;
    Crash();
    Control("Panel/RespawnCont/ReviveButton")->Press();
    EXPECT_EQ(bridge->calls.back(), "ShowRewardedVideo Revive");
    EXPECT_EQ(revives, 0);
    EXPECT_EQ(Shown(), "revive") << "the offer stays, its timer running";

    bridge->seen = true;
    Control("Panel/RespawnCont/ReviveButton")->Press();
    EXPECT_EQ(revives, 1);
    EXPECT_EQ(core->StateName(core->GameStateMachine.CurrentState()), std::string("GS_STARTED"));

    // The second crash of the same game: no offer, straight to the retry.
    CompleteRoute(*core->CurrentDrawer());
    // The steps of Crash are repeated without its app->Go(), so this is still the game that has
    // used its revive.
    core->StartRace();
    PlayerCrashes();
    menu->Show();
    EXPECT_EQ(Shown(), "retry");

    // A new game offers it again; declining shows the retry.
    app->Quit();
    Crash();
    EXPECT_EQ(Shown(), "revive");
    Control("Panel/RespawnCont/NoThanksButton")->Press();
    EXPECT_EQ(Shown(), "retry");
}

TEST_F(GameOverTest, AVideoStillPlayingWhenAskedTwiceRevivesOnce) {
    bridge->rewardedAvailable = true;
    bridge->answerAtOnce = false;
    Crash();
    Control("Panel/RespawnCont/ReviveButton")->Press();
    Control("Panel/RespawnCont/ReviveButton")->Press();
    // Both presses must have reached the bridge; otherwise a single revive would only show that
    // the second press was ignored.
    ASSERT_EQ(bridge->pendingVideos.size(), 2u);
    // The answers run while the list is being walked, so none of them may request another video:
    // adding to the vector could invalidate the loop.
    for (auto& answer : bridge->pendingVideos) answer(true);
    EXPECT_EQ(revives, 1);
}

}  // namespace
