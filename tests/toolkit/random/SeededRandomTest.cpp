/*
 * Checks a seeded generator of ints and doubles: the ranges it draws from, its answer to a range
 * with no room, how the seed fixes the sequence, and saving and restoring its state. Several tests
 * run two generators in step, since equal next draws show that both stand at the same point of the
 * sequence. Errors are counted with a log capture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "toolkit/random/SeededRandom.h"

namespace lapline {
namespace {

TEST(SeededRandomTest, DrawsStayInTheirRanges) {
    SeededRandom random(7);
    int highest = 0;
    double sum = 0;
    std::set<int> small;
    for (int i = 0; i < 100000; ++i) {
        const int n = random.Next();
        ASSERT_GE(n, 0);
        ASSERT_LT(n, INT_MAX);
        highest = std::max(highest, n);

        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        sum += d;

        // The upper bound is exclusive, so seven values can come up, -3 to 3, and the set at the
        // end must hold exactly those.
        const int s = random.Next(-3, 4);
        ASSERT_GE(s, -3);
        ASSERT_LT(s, 4);
        small.insert(s);

        // The width of this range is 2^32 - 1, which does not fit in an int; computing max - min
        // in int would overflow.
        const int wide = random.Next(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        // A range of width one at the very top of int has a single possible answer.
        ASSERT_EQ(random.Next(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
    EXPECT_GT(highest, INT_MAX / 4 * 3);  // the draws cover the whole 31-bit range
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
    EXPECT_EQ(small, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
}

TEST(SeededRandomTest, EmptyAndReversedRanges) {
    // Both start from the same seed, so the twin marks the place where random should be after each
    // call.
    SeededRandom random(3), twin(3);
    LogCapture log;
    EXPECT_EQ(random.Next(5, 5), 5);
    twin.Next();  // an empty range is a valid draw and advances the generator
    EXPECT_EQ(random.Next(), twin.Next());
    EXPECT_TRUE(log.Lines().empty());

    // A reversed range is an error: min comes back, nothing is drawn.
    EXPECT_EQ(random.Next(5, 2), 5);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The twin was not advanced after the reversed call, so equal draws show that the call took
    // nothing from the generator.
    EXPECT_EQ(random.Next(), twin.Next());
}

TEST(SeededRandomTest, SeedsFixTheSequence) {
    // Mixes the three kinds of draw. The ints go into doubles without loss, so comparing the
    // vectors is exact.
    auto sequence = [](SeededRandom& random) {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(random.Next());
            out.push_back(random.Next(-1000, 1000));
            out.push_back(random.NextDouble());
        }
        return out;
    };
    // Neighbouring seeds and seeds that differ only in sign must give different sequences.
    SeededRandom a(12345), b(12345), c(12346), negative(-12345);
    const auto first = sequence(a);
    EXPECT_EQ(first, sequence(b));
    EXPECT_NE(first, sequence(c));
    EXPECT_NE(first, sequence(negative));

    // Without a seed, the clock seeds; generators made back to back still differ.
    SeededRandom clock1, clock2;
    EXPECT_NE(sequence(clock1), sequence(clock2));
}

TEST(SeededRandomTest, RestoredGeneratorContinuesTheSavedSequence) {
    SeededRandom random(99);
    // Moves away from the freshly seeded state first; a restore that merely seeded again would
    // then fail the comparison.
    for (int i = 0; i < 17; ++i) random.NextDouble();
    const RandomState saved = random.Save();

    auto restored = SeededRandom::Restore(saved);
    ASSERT_TRUE(restored.has_value());
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(random.Next(0, 1000000), restored->Next(0, 1000000));
        ASSERT_EQ(random.NextDouble(), restored->NextDouble());
    }
}

TEST(SeededRandomTest, BytesThatAreNotAGeneratorAreRefused) {
    const std::vector<std::uint8_t> good = SeededRandom(5).Save().State();
    std::vector<std::uint8_t> retagged = good, zeroed = good, shorter = good, longer = good;
    // Flipping the bits of the first byte guarantees that it differs from the good one.
    retagged[0] ^= 0xFF;
    // The first four bytes are kept, so this case is refused for its zeros and not for a wrong
    // tag.
    std::fill(zeroed.begin() + 4, zeroed.end(), 0);
    shorter.pop_back();
    longer.push_back(0);

    struct Case { const char* name; std::vector<std::uint8_t> bytes; };
    const Case cases[] = {
        {"empty", {}}, {"wrong tag", retagged}, {"all-zero state", zeroed},
        {"too short", shorter}, {"too long", longer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(SeededRandom::Restore(RandomState(c.bytes)).has_value());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    // The unchanged bytes are the control: they restore, so the refusals above come from the
    // changes made to them.
    EXPECT_TRUE(SeededRandom::Restore(RandomState(good)).has_value());
}

}  // namespace
}  // namespace lapline
