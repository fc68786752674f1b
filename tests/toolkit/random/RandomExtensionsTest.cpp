/*
 * Checks that the random helpers return the right values and use a fixed number of generator
 * draws, which keeps seeded sequences repeatable. One table covers edge cases over many seeds,
 * with their results, draws and logged errors. Further tests cover the limits of the number
 * ranges, equal results for equal seeds, and saving and restoring a generator in the middle of its
 * sequence. EveryOperation mixes all the helpers and serves as the fingerprint of a generator for
 * the last two.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"

namespace lapline {
namespace {

using IntPool = std::vector<RandomPoolElement<int>>;

// Each case runs once on each of many seeds: the values it returns over all seeds must be exactly
// `outcomes`, it must take exactly `draws` generator draws, and log `errors` errors per call.
struct EdgeCase {
    const char* name;
    // Results are widened to 64 bits, so int and bool cases fit in one table.
    std::function<std::int64_t(SeededRandom&)> draw;
    std::set<std::int64_t> outcomes;
    int draws;
    int errors;
};

TEST(RandomExtensionsTest, EdgeCases) {
    const std::vector<int> empty, one{42};
    // Int ranges include both ends and accept them in either order. Equal ends cost no draw. An
    // index into an empty list comes out as -1 or 0, so the caller has to check the size first.
    const EdgeCase cases[] = {
        {"MinMax 5 5", [](SeededRandom& r) { return RandomExtensions::MinMax(r, 5, 5); }, {5}, 0, 0},
        {"MinMax 3 1", [](SeededRandom& r) { return RandomExtensions::MinMax(r, 3, 1); }, {1, 2, 3}, 1, 0},
        {"MinMax -2 0", [](SeededRandom& r) { return RandomExtensions::MinMax(r, -2, 0); }, {-2, -1, 0}, 1, 0},
        {"ListIndex 0", [](SeededRandom& r) { return RandomExtensions::ListIndex(r, 0); }, {-1, 0}, 1, 0},
        {"ListElem one", [&](SeededRandom& r) { return RandomExtensions::ListElem(r, one); }, {42}, 0, 0},
        {"ListElem empty", [&](SeededRandom& r) { return RandomExtensions::ListElem(r, empty); }, {0}, 1, 1},
        {"Bool", [](SeededRandom& r) -> std::int64_t { return RandomExtensions::Bool(r); }, {0, 1}, 1, 0},
        {"pool empty",
         [](SeededRandom& r) { return RandomPoolUtils::DrawElementFromPool(r, IntPool{}); }, {0}, 1, 0},
        {"pool 1 1",
         [](SeededRandom& r) { return RandomPoolUtils::DrawElementFromPool(r, IntPool{{10, 1}, {20, 1}}); },
         {10, 20}, 1, 0},
        {"pool 0 3",
         [](SeededRandom& r) { return RandomPoolUtils::DrawElementFromPool(r, IntPool{{10, 0}, {20, 3}}); },
         {20}, 1, 0},
        {"pool 2 -1 1",
         [](SeededRandom& r) {
             // The weights add up to 2 - 1 + 1 = 2, and the first element's 2 already covers that,
             // so 30 never comes out.
             return RandomPoolUtils::DrawElementFromPool(r, IntPool{{10, 2}, {20, -1}, {30, 1}});
         },
         {10}, 1, 0},
        {"pool 0 0",
         [](SeededRandom& r) { return RandomPoolUtils::DrawElementFromPool(r, IntPool{{10, 0}, {20, 0}}); },
         {0}, 1, 0},
        {"pool summing to -1",
         [](SeededRandom& r) { return RandomPoolUtils::DrawElementFromPool(r, IntPool{{10, -2}, {20, 1}}); },
         {20}, 1, 0},
        {"pool summing to -2",
         [](SeededRandom& r) { return RandomPoolUtils::DrawElementFromPool(r, IntPool{{10, -3}, {20, 1}}); },
         {0}, 0, 1},
        {"pool beyond int",
         [](SeededRandom& r) {
             // The sum of the weights does not fit in an int. The call logs an error, takes no
             // draw and returns the default value 0.
             return RandomPoolUtils::DrawElementFromPool(r, IntPool{{10, INT_MAX}, {20, INT_MAX}});
         },
         {0}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::int64_t> seen;
        // The outcomes must match exactly, so there have to be enough seeds for each possible
        // value to turn up.
        for (int seed = 1; seed <= 300; ++seed) {
            // The twin starts from the same seed and is advanced by the expected number of draws.
            // If the next values of both agree, the helper took neither more nor fewer.
            SeededRandom random(seed), twin(seed);
            LogCapture log;
            seen.insert(c.draw(random));
            EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
            for (int i = 0; i < c.draws; ++i) twin.Next();
            ASSERT_EQ(random.Next(), twin.Next()) << "seed " << seed;
        }
        EXPECT_EQ(seen, c.outcomes);
    }
}

TEST(RandomExtensionsTest, RangesHoldAtTheirLimits) {
    for (int seed = 1; seed <= 2000; ++seed) {
        SeededRandom random(seed);
        // The bounds are reversed and their distance does not fit in an int.
        const int wide = RandomExtensions::MinMax(random, INT_MAX, INT_MIN);
        (void)wide;  // the whole int range: any int, and no division by a wrapped span
        // Near 2^23 floats are whole numbers: the double result rounds up to max half the time.
        ASSERT_LT(RandomExtensions::MinMax(random, 8388608.f, 8388609.f), 8388609.f);
        const float f = RandomExtensions::MinMax(random, -1.f, 3.f);
        ASSERT_GE(f, -1.f);
        // Unlike the int version, the float version leaves out its upper end.
        ASSERT_LT(f, 3.f);
        ASSERT_EQ(RandomExtensions::MinMax(random, 2.5f, 2.5f), 2.5f);
    }
    SeededRandom random(1);
    std::set<int> ends;
    // Stops as soon as both values have been seen. The limit only keeps a helper that never
    // returns one of them from looping forever.
    for (int i = 0; i < 200000 && ends.size() < 2; ++i) {
        const int v = RandomExtensions::MinMax(random, INT_MIN + 1, INT_MIN + 2);
        ASSERT_TRUE(v == INT_MIN + 1 || v == INT_MIN + 2);
        ends.insert(v);
    }
    EXPECT_EQ(ends.size(), 2u);
}

// One of every operation, so that a seed must fix all of them.
std::vector<double> EveryOperation(SeededRandom& random) {
    const std::vector<std::string> names{"a", "b", "c", "d"};
    const IntPool pool{{1, 3}, {2, 0}, {3, 5}};
    std::vector<double> out;
    for (int i = 0; i < 40; ++i) {
        // The calls are interleaved on one generator, so a helper that takes one draw too many
        // shifts everything after it.
        out.push_back(random.Next());
        out.push_back(random.Next(-50, 50));
        out.push_back(random.NextDouble());
        out.push_back(RandomExtensions::MinMax(random, 10, -10));
        out.push_back(RandomExtensions::MinMax(random, 0.f, 100.f));
        out.push_back(RandomExtensions::ListIndex(random, names));
        // The first character stands for the chosen name, as the results are stored as numbers.
        out.push_back(RandomExtensions::ListElem(random, names)[0]);
        out.push_back(RandomExtensions::Bool(random));
        out.push_back(RandomPoolUtils::DrawElementFromPool(random, pool));
    }
    return out;
}

TEST(RandomExtensionsTest, SameSeedGivesTheSameResultsAcrossEveryOperation) {
    SeededRandom a(2024), b(2024), other(2025);
    const auto first = EveryOperation(a);
    EXPECT_EQ(first, EveryOperation(b));
    // Without this, helpers that ignore the generator and return constants would pass too.
    EXPECT_NE(first, EveryOperation(other));
}

TEST(RandomExtensionsTest, RestoreContinuesTheSavedSequence) {
    SeededRandom random(31);
    // Moves the generator on first, so the saved state must hold its current position and not just
    // its seed.
    EveryOperation(random);
    const RandomState saved = RandomExtensions::Save(random);

    auto restored = RandomExtensions::Restore(saved);
    // A second generator from the same state shows that restoring leaves the state unchanged and
    // that the two run independently.
    auto again = RandomExtensions::Restore(saved);
    ASSERT_TRUE(restored && again);
    const auto expected = EveryOperation(random);  // saving did not advance the original
    EXPECT_EQ(EveryOperation(*restored), expected);
    EXPECT_EQ(EveryOperation(*again), expected);

    LogCapture log;
    // Three numbers do not make a usable state, so the result is an empty optional and one logged
    // error.
    EXPECT_FALSE(RandomExtensions::Restore(RandomState({1, 2, 3})).has_value());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace lapline
