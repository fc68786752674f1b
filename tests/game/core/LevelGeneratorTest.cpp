/*
 * Checks which section templates the level generator chooses, in what order, and how much
 * randomness it uses. The fixture supplies a small set of templates, and each test adds a level
 * entry, seeds a random generator and inspects the returned list. Results are compared as short
 * codes or template references, and random use is measured by comparing generator states. Log
 * captures cover refills, unknown difficulties and empty tables.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "game/core/CoreTestWorld.h"
#include "game/core/LevelGenerator.h"
#include "toolkit/random/RandomExtensions.h"

using namespace lapline;
using lapline::test::CoreTemplates;

namespace {

// Codes of a generated level: fixed and listed templates by name, drawn ones by difficulty.
std::string Codes(const std::vector<Ref<Section>>& level) {
    // A one-letter name is printed as it is and a longer one as its difficulty, so I, 2a, 1c
    // becomes "I 2 1". New fixed templates need one-letter names to show up by name.
    std::string out;
    for (auto& s : level) {
        if (!out.empty()) out += ' ';
        const std::string& n = s->name();
        out += n.size() == 1 ? n : std::to_string(s->difficulty);
    }
    return out;
}

// Generators started from one seed compare equal here while they have made the same draws, which
// reveals an extra or a missing draw.
bool SameState(const SeededRandom& a, const SeededRandom& b) {
    return RandomExtensions::Save(a).State() == RandomExtensions::Save(b).State();
}

// Difficulty 1 has three templates and difficulty 2 two; the main pool always draws 1 and the
// alternative pool always 2 (a single entry wins every draw), so a level's codes show which pool
// served each position.
class LevelGeneratorTest : public ::testing::Test, public CoreTemplates {
protected:
    // The order matters to tests that use indices: 0 to 2 are 1a, 1b, 1c, and 3 and 4 are 2a, 2b.
    // The one-letter templates are not added to the list, so a draw from it cannot return them.
    LevelGeneratorTest() {
        for (const char* n : {"1a", "1b", "1c"}) progression->sections.push_back(MakeSection(n, 1));
        for (const char* n : {"2a", "2b"}) progression->sections.push_back(MakeSection(n, 2));
        initial = MakeSection("I", 9);
        final = MakeSection("F", 9);
        forced = MakeSection("X", 5);
        debug = MakeSection("D", 6);
    }
    Section* initial;
    Section* final;
    Section* forced;
    Section* debug;
};

struct PositionCase {
    const char* name;
    bool initial, final;
    // Counts the fixed sections too: 5 with both fixed leaves three to draw. A count of 1 still
    // gives both fixed ones.
    int sectionCount;
    bool alt, forced, debug;
    const char* expected;
    bool draws;  // whether the generator is used at all
};

class LevelPositions : public LevelGeneratorTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(LevelPositions, FixedListedAndDrawnSectionsInOrder) {
    const PositionCase& c = GetParam();
    progression->initialSection = c.initial ? initial : nullptr;
    progression->finalSection = c.final ? final : nullptr;
    // This refers to an element of the levels vector, so finish filling it in before another
    // AddLevel, which may move the elements.
    LevelDef& level = AddLevel(1, c.sectionCount, {{1, 1}});
    if (c.alt) level.randomDiffPoolAlt = {{2, 1}};
    // The second forced entry is template 2a, which Codes prints as 2.
    if (c.forced) level.forcedSections = {forced, progression->sections[3]};
    std::vector<Ref<Section>> debugList{debug};

    // The second generator has the same seed and is left alone, as the reference for whether any
    // draw took place.
    SeededRandom random(11), untouched(11);
    LogCapture log;
    auto result = LevelGenerator::GenerateLevel(*def, 0, random, c.debug ? &debugList : nullptr, nullptr);
    EXPECT_EQ(Codes(result), c.expected);
    EXPECT_EQ(!SameState(random, untouched), c.draws);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

// Positions count from 0 with the initial section included; even ones use the main pool and odd
// ones the alternative. With both fixed and five sections, positions 1, 2 and 3 therefore give 2 1
// 2. Without an alternative pool the main one serves all drawn positions. A forced or debug list
// replaces the drawn part whatever the section count, so "I X 2 F" has four sections although five
// were asked for, and nothing is drawn.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelPositions,
    ::testing::Values(
        PositionCase{"BothFixedFiveSections", true, true, 5, true, false, false, "I 2 1 2 F", true},
        PositionCase{"NoFixedFourSections", false, false, 4, true, false, false, "1 2 1 2", true},
        PositionCase{"NoAlternativePool", false, false, 3, false, false, false, "1 1 1", true},
        PositionCase{"OnlyInitial", true, false, 3, true, false, false, "I 2 1", true},
        PositionCase{"OnlyFinal", false, true, 3, true, false, false, "1 2 F", true},
        PositionCase{"BothFixedOneSection", true, true, 1, true, false, false, "I F", false},
        PositionCase{"BothFixedTwoSections", true, true, 2, true, false, false, "I F", false},
        PositionCase{"ForcedSections", true, true, 5, true, true, false, "I X 2 F", false},
        PositionCase{"DebugListWinsOverForced", true, true, 5, true, true, true, "I D F", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Per drawn position: one draw for the difficulty, then one for the pick unless a single template
// qualifies.
TEST_F(LevelGeneratorTest, DrawOrderIsDifficultyThenPick) {
    // Leaves 1a, 1b and 2a. The braces copy the three references before the old list is replaced.
    progression->sections = {progression->sections[0], progression->sections[1], progression->sections[3]};
    // Position 0 draws difficulty 1 (two templates: a pick), position 1 difficulty 2 (one: no pick).
    LevelDef& level = AddLevel(1, 2, {{1, 1}});
    level.randomDiffPoolAlt = {{2, 1}};
    // The second generator repeats the expected calls by hand. Their results are dropped, as the
    // state afterwards is what is compared.
    SeededRandom random(5), expected(5);
    LevelGenerator::GenerateLevel(*def, 0, random, nullptr, nullptr);
    expected.Next(0, 2);                               // difficulty of position 0
    RandomExtensions::ListIndex(expected, 2);          // its pick among two
    expected.Next(0, 2);                               // difficulty of position 1
    EXPECT_TRUE(SameState(random, expected));
}

// Six sections from five templates force at least one difficulty to refill, so that path must
// repeat as well. Comparing references is stricter than comparing codes, which would not tell 1a
// from 1b.
TEST_F(LevelGeneratorTest, SameSeedGivesSameLevel) {
    AddLevel(1, 6, {{1, 1}, {2, 1}});
    for (std::int64_t seed : {1, 2, 3, 99}) {
        SeededRandom a(seed), b(seed);
        auto first = LevelGenerator::GenerateLevel(*def, 0, a, nullptr, nullptr);
        auto second = LevelGenerator::GenerateLevel(*def, 0, b, nullptr, nullptr);
        EXPECT_EQ(first, second) << seed;
    }
}

// Templates do not repeat until their difficulty has run out; then all of it returns to the pool.
TEST_F(LevelGeneratorTest, ExhaustedDifficultyIsRefilledOnce) {
    // Five draws from three templates use up all three, refill once and take two more. The last
    // two must differ from each other, but the fourth may equal one of the first three. The refill
    // is logged below the warning level, as it is a normal event.
    AddLevel(1, 5, {{1, 1}});
    for (std::int64_t seed = 1; seed <= 20; ++seed) {
        SeededRandom random(seed);
        LogCapture log;
        auto level = LevelGenerator::GenerateLevel(*def, 0, random, nullptr, nullptr);
        ASSERT_EQ(level.size(), 5u);
        std::set<const Section*> firstThree{level[0].get(), level[1].get(), level[2].get()};
        EXPECT_EQ(firstThree.size(), 3u) << seed;
        EXPECT_NE(level[3].get(), level[4].get()) << seed;
        EXPECT_EQ(log.CountOf("No more section with diff 1"), 1) << seed;
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

TEST_F(LevelGeneratorTest, UnknownDifficultyWarnsAndUsesAnyTemplate) {
    // The entry covers levels 0 to 9, so index 4 uses it, and the warning must name that index
    // rather than the entry's position. No template has difficulty 7.
    AddLevel(10, 1, {{7, 1}});
    SeededRandom random(3);
    LogCapture log;
    auto level = LevelGenerator::GenerateLevel(*def, 4, random, nullptr, nullptr);
    ASSERT_EQ(level.size(), 1u);
    EXPECT_NE(std::find(progression->sections.begin(), progression->sections.end(), level[0]),
              progression->sections.end());
    EXPECT_TRUE(log.Contains("No more section with diff 7"));
    EXPECT_TRUE(log.Contains(
        "No section with difficulty 7 found, referenced in level 4. Will use random other difficulty"));
}

TEST_F(LevelGeneratorTest, AvoidedTemplatesAreNotDrawnWhileOthersRemain) {
    AddLevel(1, 1, {{1, 1}});
    // Leaves 1c as the one template of difficulty 1 still allowed, so the result must be the same
    // for each seed.
    std::vector<Ref<Section>> avoid{progression->sections[0], progression->sections[1]};
    for (std::int64_t seed = 1; seed <= 20; ++seed) {
        SeededRandom random(seed);
        auto level = LevelGenerator::GenerateLevel(*def, 0, random, nullptr, &avoid);
        ASSERT_EQ(level.size(), 1u);
        EXPECT_EQ(level[0]->name(), "1c") << seed;
    }
}

// A debug list supplies the sections itself, so it works even where the level table has no entry
// to offer.
TEST_F(LevelGeneratorTest, EmptyLevelTableGivesNoLevelUnlessADebugListIsGiven) {
    SeededRandom random(1);
    LogCapture log;
    EXPECT_TRUE(LevelGenerator::GenerateLevel(*def, 0, random, nullptr, nullptr).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    std::vector<Ref<Section>> debugList{debug};
    EXPECT_EQ(Codes(LevelGenerator::GenerateLevel(*def, 0, random, &debugList, nullptr)), "D");
}

TEST_F(LevelGeneratorTest, NoTemplateAtAllIsAnErrorNotACrash) {
    progression->sections.clear();
    AddLevel(1, 2, {{1, 1}});
    SeededRandom random(1);
    LogCapture log;
    EXPECT_TRUE(LevelGenerator::GenerateLevel(*def, 0, random, nullptr, nullptr).empty());
    // The exact count is left open, since two positions were requested and each may report its own
    // failure.
    EXPECT_GE(log.Count(LogLevel::Error), 1);
}

}  // namespace
