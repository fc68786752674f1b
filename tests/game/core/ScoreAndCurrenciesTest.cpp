/*
 * Checks the arithmetic and announcements of the score and currency controllers. Listeners store
 * what each event carries, and the tests compare that with the running totals. The cases centre on
 * values beyond 32 bits, a multiplier that applies once per game, and resets that announce
 * nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/CoreCurrenciesController.h"
#include "game/core/CoreCurrenciesDef.h"
#include "game/core/ScoreController.h"

using namespace lapline;

namespace {

// The total is 64-bit while the event carries an int, so listeners must not add up events to get
// the score. An increment of 2^32 + 5 is announced as 5 and one of 2^31 as INT_MIN, yet the total
// is 6442450949. A null origin is passed on as null.
TEST(ScoreController, EventCarriesTheLow32BitsScoreKeepsAll) {
    Time::Reset();
    Scene scene;
    GameObject* go = GameObject::Create("Score", &scene);
    auto* score = go->AddComponent<ScoreController>();
    std::vector<int> increments;
    std::vector<Transform*> origins;
    score->onScore += [&](int inc, Transform* from, ScoreType type) {
        EXPECT_EQ(type, ScoreType::DEFAULT_SCORE);
        increments.push_back(inc);
        origins.push_back(from);
    };
    score->IncScore((std::int64_t{1} << 32) + 5, go->transform(), ScoreType::DEFAULT_SCORE);
    score->IncScore(std::int64_t{1} << 31, nullptr, ScoreType::DEFAULT_SCORE);
    EXPECT_EQ(increments, (std::vector<int>{5, INT_MIN}));
    EXPECT_EQ(origins, (std::vector<Transform*>{go->transform(), nullptr}));
    EXPECT_EQ(score->Score(), (std::int64_t{1} << 32) + 5 + (std::int64_t{1} << 31));
    score->Reset();
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(increments.size(), 2u) << "a reset announces nothing";
}

// The controller works from a pointer to def, so a multiplier set after SetUp still counts.
// Declaring def before the controller makes it outlive the controller.
class Currencies : public ::testing::Test {
protected:
    void SetUp() override {
        controller.Setup(&def);
        controller.onWinCurrencies += [this](int n, Transform*) { wins.push_back(n); };
        controller.onMultiplyCurrencies += [this] { ++multiplied; };
    }
    CoreCurrenciesDef def;
    CoreCurrenciesController controller;
    std::vector<int> wins;
    int multiplied = 0;
};

// The event carries the added coins, not the new total: 40 times 3 is 120, so 80 is announced. The
// second call changes nothing, and Reset clears the flag along with the coins.
TEST_F(Currencies, MultiplyAnnouncesTheExtraOncePerGame) {
    def.currencyMultiplier = 3;
    controller.WinCurrency(40, nullptr);
    controller.MultiplyCurrencies(nullptr);
    controller.MultiplyCurrencies(nullptr);
    EXPECT_EQ(wins, (std::vector<int>{40, 80}));
    EXPECT_EQ(controller.CurrenciesWon(), 120);
    EXPECT_TRUE(controller.CurrenciesMultiplied());
    EXPECT_EQ(multiplied, 1);

    controller.Reset();
    EXPECT_EQ(controller.CurrenciesWon(), 0);
    EXPECT_FALSE(controller.CurrenciesMultiplied());
    EXPECT_EQ(wins.size(), 2u);
}

// The extra is 40 times (1 - 1), or 0, and both events are still raised, so listeners must accept
// a win of zero.
TEST_F(Currencies, MultiplierOneAnnouncesAWinOfZero) {
    def.currencyMultiplier = 1;
    controller.WinCurrency(40, nullptr);
    controller.MultiplyCurrencies(nullptr);
    EXPECT_EQ(wins, (std::vector<int>{40, 0}));
    EXPECT_EQ(controller.CurrenciesWon(), 40);
    EXPECT_EQ(multiplied, 1);
}

// 32-bit coin counts hold at their limit instead of wrapping to the other sign.
TEST_F(Currencies, OverflowHoldsAtTheLimit) {
    def.currencyMultiplier = 100;
    // The extra would be 1073741823 times 99, far above INT_MAX. Extra and total are each held at
    // the limit, so the announced extra is larger than the real change in the total.
    controller.WinCurrency(INT_MAX / 2, nullptr);
    LogCapture log;
    controller.MultiplyCurrencies(nullptr);
    EXPECT_EQ(wins.back(), INT_MAX);
    EXPECT_EQ(controller.CurrenciesWon(), INT_MAX);
    EXPECT_GE(log.Count(LogLevel::Warning), 1);
}

// Setup is not called here. Winning coins works without definitions, but multiplying needs them,
// and a failed attempt does not use up the one multiplication.
TEST(CurrenciesWithoutRules, MultiplyIsAnErrorAndChangesNothing) {
    CoreCurrenciesController controller;
    controller.WinCurrency(10, nullptr);
    LogCapture log;
    controller.MultiplyCurrencies(nullptr);
    EXPECT_EQ(controller.CurrenciesWon(), 10);
    EXPECT_FALSE(controller.CurrenciesMultiplied());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
