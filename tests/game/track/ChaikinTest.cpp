/*
 * Checks Chaikin corner cutting on closed and open point lists, where each pass replaces corners
 * by cuts at a ratio along the segments and feeds its result to the next pass. Small hand-computed
 * shapes pin the exact points, counts and ends, and the last test reads the ratio and iteration
 * count from JSON.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/JsonFields.h"
#include "game/track/Chaikin.h"

namespace lapline {
namespace {

using Points = std::vector<glm::vec3>;

Chaikin::Def MakeDef(float ratio, int iterations) {
    Chaikin::Def def;
    def.ratio = ratio;
    def.iterations = iterations;
    return def;
}

// The corners are listed once, without repeating the first: Closed adds the edge from the last
// point back to it.
const Points kSquare{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
const Points kLine{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
const Points kZigzag{{0, 0, 0}, {4, 0, 6}, {9, 0, -2}, {15, 0, 3}, {18, 0, 0}};

TEST(ChaikinTest, ClosedSquareOnePass) {
    // An edge from 0 to 10 is cut at 2.5 and 7.5. Four edges give eight points, and the repeated
    // first one makes nine.
    const Points expected{{2.5f, 0, 0}, {7.5f, 0, 0},  {10, 0, 2.5f}, {10, 0, 7.5f}, {7.5f, 0, 10},
                          {2.5f, 0, 10}, {0, 0, 7.5f}, {0, 0, 2.5f},  {2.5f, 0, 0}};
    EXPECT_EQ(Chaikin::Closed(kSquare, MakeDef(0.25f, 1)), expected);
}

TEST(ChaikinTest, OpenLineOnePassKeepsBothEnds) {
    // The start takes the place of the first segment's near cut, 2.5, and the end is appended
    // after the last segment's two cuts: 2 × 2 + 1 = 5 points.
    const Points expected{{0, 0, 0}, {7.5f, 0, 0}, {12.5f, 0, 0}, {17.5f, 0, 0}, {20, 0, 0}};
    EXPECT_EQ(Chaikin::Open(kLine, MakeDef(0.25f, 1)), expected);
}

TEST(ChaikinTest, RatioAboveOneHalfIsMirrored) {
    for (int iterations : {1, 3}) {
        SCOPED_TRACE(iterations);
        // 0.75 becomes 1 − 0.75 = 0.25, which floats hold exactly, so the lists can be compared
        // without tolerance.
        EXPECT_EQ(Chaikin::Open(kZigzag, MakeDef(0.75f, iterations)),
                  Chaikin::Open(kZigzag, MakeDef(0.25f, iterations)));
        EXPECT_EQ(Chaikin::Closed(kZigzag, MakeDef(0.75f, iterations)),
                  Chaikin::Closed(kZigzag, MakeDef(0.25f, iterations)));
    }
    // Guards the comparisons above: they would also pass if the ratio were ignored.
    EXPECT_NE(Chaikin::Open(kZigzag, MakeDef(0.25f, 1)), Chaikin::Open(kZigzag, MakeDef(0.1f, 1)));
}

TEST(ChaikinTest, RepeatedPassesKeepOpenEndsAndCloseTheLoop) {
    const auto open = Chaikin::Open(kZigzag, MakeDef(0.1f, 5));
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open.front(), kZigzag.front());
    EXPECT_EQ(open.back(), kZigzag.back());

    const auto closed = Chaikin::Closed(kSquare, MakeDef(0.25f, 2));
    // 4 points → 9 → 19: each pass cuts every segment in two and repeats its first point.
    ASSERT_EQ(closed.size(), 19u);
    EXPECT_EQ(closed.front(), closed.back());
    EXPECT_EQ(closed.front(), glm::vec3(3.75f, 0, 0));  // the first cut of the first cut

    // Open: n points → 2n − 1.
    EXPECT_EQ(Chaikin::Open(kLine, MakeDef(0.25f, 2)).size(), 9u);
}

TEST(ChaikinTest, TwoPointOpenShapeKeepsItsStartAndTheCutNearItsEnd) {
    const Points twoPoints{{0, 0, 0}, {10, 0, 0}};
    EXPECT_EQ(Chaikin::Open(twoPoints, MakeDef(0.25f, 1)), (Points{{0, 0, 0}, {7.5f, 0, 0}}));
    // The end is not kept here, so each pass shortens the shape to three quarters: 10, then 7.5,
    // then 5.625.
    EXPECT_EQ(Chaikin::Open(twoPoints, MakeDef(0.25f, 2)), (Points{{0, 0, 0}, {5.625f, 0, 0}}));
}

TEST(ChaikinTest, ShapesThatAreNotCut) {
    for (int iterations : {0, -3}) {
        SCOPED_TRACE(iterations);
        EXPECT_EQ(Chaikin::Open(kZigzag, MakeDef(0.25f, iterations)), kZigzag);
        // With no passes Closed does not append the closing point either; callers get the list as
        // it was.
        EXPECT_EQ(Chaikin::Closed(kZigzag, MakeDef(0.25f, iterations)), kZigzag);
    }
    EXPECT_TRUE(Chaikin::Open({}, MakeDef(0.25f, 3)).empty());
    EXPECT_TRUE(Chaikin::Closed({}, MakeDef(0.25f, 3)).empty());
    const Points single{{1, 2, 3}};
    EXPECT_EQ(Chaikin::Open(single, MakeDef(0.25f, 3)), single);
}

TEST(ChaikinTest, DefLoadsFromAuthoredJsonAndDefaultsWhatIsLeftOut) {
    ContentErrors errors;
    Chaikin::Def def;
    ASSERT_TRUE(ReadRecord(Json::parse(R"({"ratio": 0.25, "iterations": 2})"), def, "drawer.json", errors));
    EXPECT_EQ(def.ratio, 0.25f);
    EXPECT_EQ(def.iterations, 2);

    Chaikin::Def partial;
    const Json authored = Json::parse(R"({"iterations": 1})");
    JsonReader reader(authored, "path.json", errors);
    partial.Fields(reader);
    reader.Finish();
    // Both reads report into the same errors object, so this covers the complete record as well as
    // the partial one.
    EXPECT_TRUE(errors.ok());
    EXPECT_EQ(partial.ratio, 0.1f);
    EXPECT_EQ(partial.iterations, 1);
}

}  // namespace
}  // namespace lapline
