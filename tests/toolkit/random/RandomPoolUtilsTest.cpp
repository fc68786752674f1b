/*
 * Draws from weighted pools with a seeded generator and reads pool entries from JSON. One test
 * compares the share of draws each element gets with the probability its weight gives it. Another
 * uses a pool of pointers, where nullptr is the answer when no entry can win. The last reads an
 * entry with a weight and one without, through two different routes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "toolkit/random/RandomPoolUtils.h"

namespace lapline {
namespace {

// The first entry with a positive weight also wins the draw 0: it has (w1 + 1) / (W + 1),
// every later entry k has wk / (W + 1).
TEST(RandomPoolUtilsTest, DrawFrequenciesFollowTheWeights) {
    struct Case {
        const char* name;
        std::vector<RandomPoolElement<int>> pool;
        std::vector<double> expected;  // probability of element i (elements are 0, 1, 2...)
    };
    // Worked for weights 1, 2 and 3: W is 6, so the odds are over 7, with (1 + 1) / 7, 2 / 7 and 3
    // / 7.
    const Case cases[] = {
        {"1 1", {{0, 1}, {1, 1}}, {2.0 / 3, 1.0 / 3}},
        {"1 2 3", {{0, 1}, {1, 2}, {2, 3}}, {2.0 / 7, 2.0 / 7, 3.0 / 7}},
        {"0 3", {{0, 0}, {1, 3}}, {0.0, 1.0}},
        {"-4 2 2", {{0, -4}, {1, 2}, {2, 2}}, {0.0, 1.0, 0.0}},  // W = 0: r is always 0
    };
    constexpr int kDraws = 30000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeededRandom random(8);
        std::vector<int> counts(c.expected.size(), 0);
        for (int i = 0; i < kDraws; ++i) ++counts.at(RandomPoolUtils::DrawElementFromPool(random, c.pool));
        for (std::size_t e = 0; e < counts.size(); ++e) {
            // The standard deviation of a share over 30000 draws is at most sqrt(0.25 / 30000),
            // about 0.003, so the tolerance is about five of them.
            EXPECT_NEAR(static_cast<double>(counts[e]) / kDraws, c.expected[e], 0.015) << "element " << e;
        }
    }
}

TEST(RandomPoolUtilsTest, ReferenceElementsDefaultToNone) {
    const std::string first = "first", second = "second";
    using Pool = std::vector<RandomPoolElement<const std::string*>>;
    SeededRandom random(4);
    EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, Pool{}), nullptr);
    EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, Pool{{&first, 0}, {&second, 0}}), nullptr);
    for (int i = 0; i < 50; ++i) {
        // The weights add up to W = 1, yet the negative entry must not win a single draw.
        EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, Pool{{&first, -1}, {&second, 2}}), &second);
    }
}

TEST(RandomPoolUtilsTest, AuthoredEntriesWeighOneUnlessTheySayOtherwise) {
    ContentErrors errors;
    RandomPoolElement<int> weighted, plain;
    ASSERT_TRUE(ReadRecord(Json::parse(R"({"element": 3, "weight": 4})"), weighted, "level.json", errors));
    const Json authored = Json::parse(R"({"element": 2})");
    JsonReader reader(authored, "level.json", errors);
    // Runs the entry's own Fields on a reader instead of going through ReadRecord; the absent
    // weight must stay 1 and report no error.
    plain.Fields(reader);
    reader.Finish();
    EXPECT_TRUE(errors.ok());
    EXPECT_EQ(weighted.element, 3);
    EXPECT_EQ(weighted.weight, 4);
    EXPECT_EQ(plain.element, 2);
    EXPECT_EQ(plain.weight, 1);
}

}  // namespace
}  // namespace lapline
