/*
 * Checks how a player's cohort is drawn, stored and read back. The table tests pass fixed draws to
 * the static CohortForDraw, so its boundaries are tested without randomness. The fixture tests run
 * a whole provider over a string that counts reads and keeps each write. Setup begins a run by
 * forgetting the held cohort; the first GetPlayerCohort then loads the stored one, and draws and
 * saves a new one if the store gives an empty string.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "TestNames.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "services/abtests/ToolkitABCohortProvider.h"

using namespace lapline;

namespace {
using Names = std::vector<std::string>;

// The chance is the share of each single cohort. "Control" is not to be listed, as the provider
// puts it in front by itself.
std::shared_ptr<ABCohortsDef> MakeDef(float chance, Names cohorts) {
    auto def = std::make_shared<ABCohortsDef>();
    def->cohortPercentageChance = chance;
    def->cohorts = std::move(cohorts);
    return def;
}

// An empty expected name means that the draw falls past the last cohort and picks none.
struct DrawCase {
    float chance;
    Names cohorts;
    double r;
    std::string expected;
};
std::string Describe(const DrawCase& c) {
    std::ostringstream s;
    // The default six digits would print 0.5000001 as 0.5 and 0.9999999 as 1, hiding which side of
    // a boundary a row tests.
    s << std::setprecision(10) << "chance " << c.chance << " of";
    for (const auto& n : c.cohorts) s << " " << n;
    if (c.cohorts.empty()) s << " none";
    s << " draw " << c.r << " gives " << (c.expected.empty() ? "nothing" : c.expected);
    return s.str();
}
void PrintTo(const DrawCase& c, std::ostream* os) { *os << Describe(c); }

class CohortDrawTest : public ::testing::TestWithParam<DrawCase> {};

// The result is also logged; when no cohort is expected, the text looked for is just the prefix.
TEST_P(CohortDrawTest, RunningSumOfChancesPicksTheCohort) {
    const DrawCase& c = GetParam();
    LogCapture log;
    EXPECT_EQ(ToolkitABCohortProvider::CohortForDraw(c.r, *MakeDef(c.chance, c.cohorts)), c.expected);
    EXPECT_TRUE(log.Contains("Draw cohort result : " + c.expected));
}

// The first cohort whose running sum reaches the draw wins, and the bound itself is included. With
// chance 0.2 the sums are 0.2 for "Control", 0.4 for "A" and 0.6 for "B", so 0.5 gives "B". With
// 0.25 and one cohort the sums end at 0.5, so 0.5000001 gives nothing. At chance 0 a draw of
// exactly 0 still gives "Control".
INSTANTIATE_TEST_SUITE_P(Boundaries, CohortDrawTest,
                         ::testing::Values(DrawCase{0.5f, {"A"}, 0.0, "Control"},
                                           DrawCase{0.5f, {"A"}, 0.5, "Control"},
                                           DrawCase{0.5f, {"A"}, 0.5000001, "A"},
                                           DrawCase{0.5f, {"A"}, 0.9999999, "A"},
                                           DrawCase{0.25f, {"A"}, 0.25, "Control"},
                                           DrawCase{0.25f, {"A"}, 0.5, "A"},
                                           DrawCase{0.25f, {"A"}, 0.5000001, ""},
                                           DrawCase{0.2f, {"A", "B", "C"}, 0.5, "B"},
                                           DrawCase{0.f, {"A"}, 0.0, "Control"},
                                           DrawCase{0.f, {"A"}, 0.1, ""},
                                           DrawCase{1.f, {}, 0.9999999, "Control"}),
                         [](const auto& info) { return test::ParamName(Describe(info.param)); });

// A provider over an in-memory store, as the publisher bridge would set it up.
class CohortProviderTest : public ::testing::Test {
protected:
    // The scene owns the component behind the returned reference. The member provider is set as
    // well, because SetupOnStore works on it.
    ToolkitABCohortProvider& MakeProvider(float chance, Names cohorts) {
        auto* go = GameObject::Create("Cohorts", &scene);
        provider = go->AddComponent<ToolkitABCohortProvider>();
        provider->cohortsDef = MakeDef(chance, std::move(cohorts));
        SetupOnStore();
        return *provider;
    }
    // What a new start of the app does: a new adapter sets the provider up again.
    void SetupOnStore() {
        // Each write is kept in saves, even an empty one or a repeat, which the final value of
        // stored could not show.
        provider->Setup([this] { ++reads; return stored; }, [this](const std::string& c) { saves.push_back(c); stored = c; });
    }

    Scene scene{"cohorts"};
    ToolkitABCohortProvider* provider = nullptr;
    std::string stored;
    int reads = 0;
    Names saves;
};

TEST_F(CohortProviderTest, AvailableCohortsStartWithControl) {
    // An empty list still yields "Control". The static form needs only a def and no provider.
    EXPECT_EQ(MakeProvider(0.5f, {}).GetAvailableCohorts(), Names{"Control"});
    EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(*MakeDef(0.2f, {"A", "B"})), (Names{"Control", "A", "B"}));
}

// A draw here could only give "Control", so getting "B" proves that the stored name was used. It
// is not in the def either, so a stored name is taken as it is.
TEST_F(CohortProviderTest, StoredCohortIsReadOnceAndNotRedrawn) {
    auto& p = MakeProvider(1.f, {"A"});
    stored = "B";
    LogCapture log;
    EXPECT_EQ(p.GetPlayerCohort(), "B");
    EXPECT_EQ(p.GetPlayerCohort(), "B");
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(saves.empty());
    EXPECT_TRUE(log.Contains("Saved cohort was : B"));
    EXPECT_FALSE(log.Contains("Draw cohort result : Control"));
}

TEST_F(CohortProviderTest, FirstNeedDrawsAndStoresTheCohort) {
    auto& p = MakeProvider(1.f, {"A"});  // "Control" covers every draw
    LogCapture log;
    EXPECT_EQ(p.GetPlayerCohort(), "Control");
    EXPECT_EQ(saves, Names{"Control"});
    EXPECT_TRUE(log.Contains("Saved cohort was : "));
    EXPECT_TRUE(log.Contains("New cohort Control set"));
    // The store now holds "Control", so the new run reads it and neither draws nor saves again.
    SetupOnStore();  // next start
    EXPECT_EQ(p.GetPlayerCohort(), "Control");
    EXPECT_EQ(saves.size(), 1u);
}

// An empty stored name looks the same as a player without a cohort, so each start draws anew.
// Within a run the provider remembers that it has loaded, even though the name is empty.
TEST_F(CohortProviderTest, EmptyDrawIsStoredAndDrawnAgainAtTheNextStart) {
    auto& p = MakeProvider(0.f, {"A"});  // no draw above 0 picks anything
    LogCapture log;
    EXPECT_EQ(p.GetPlayerCohort(), "");
    EXPECT_EQ(p.GetPlayerCohort(), "");  // loaded: the same run does not draw again
    EXPECT_EQ(saves, Names{""});
    EXPECT_EQ(log.CountOf("Draw cohort result : "), 1);
    SetupOnStore();
    EXPECT_EQ(p.GetPlayerCohort(), "");
    EXPECT_EQ(saves, (Names{"", ""}));
    EXPECT_EQ(log.CountOf("Draw cohort result : "), 2);
}

TEST_F(CohortProviderTest, SettingNoCohortForgetsItAndTheStoreIsReadAgain) {
    auto& p = MakeProvider(1.f, {"A"});
    stored = "A";
    EXPECT_EQ(p.GetPlayerCohort(), "A");
    // No cohort is saved as an empty string and the provider counts as not loaded, so the next
    // query reads the store a second time and draws.
    p.SetPlayerCohort(std::nullopt);
    EXPECT_EQ(saves, Names{""});
    EXPECT_EQ(p.GetPlayerCohort(), "Control");  // read "" from the store, then drawn
    EXPECT_EQ(reads, 2);
    // A name set by hand is not checked against the def.
    p.SetPlayerCohort("NotInTheDef");
    EXPECT_EQ(p.GetPlayerCohort(), "NotInTheDef");
    EXPECT_EQ(stored, "NotInTheDef");
}

// Each call without delegates logs its own error: two reads and one write here. The write does not
// keep "A" in memory either, so the second read is still empty.
TEST_F(CohortProviderTest, WithoutSetupReadsAreEmptyAndWritesDropped) {
    auto* go = GameObject::Create("Cohorts", &scene);
    auto* p = go->AddComponent<ToolkitABCohortProvider>();
    p->cohortsDef = MakeDef(1.f, {});
    LogCapture log;
    EXPECT_EQ(p->GetPlayerCohort(), "");
    p->SetPlayerCohort("A");
    EXPECT_EQ(p->GetPlayerCohort(), "");  // still not loaded
    EXPECT_EQ(log.CountOf("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate"), 2);
    EXPECT_EQ(log.CountOf("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate"), 1);
}

// The cohort in memory wins over a changed store until Setup drops it.
TEST_F(CohortProviderTest, SetupForgetsTheCohortHeldSoFar) {
    auto& p = MakeProvider(1.f, {});
    p.SetPlayerCohort("A");
    stored = "B";  // changed behind the provider's back
    EXPECT_EQ(p.GetPlayerCohort(), "A");
    SetupOnStore();
    EXPECT_EQ(p.GetPlayerCohort(), "B");
}

}  // namespace
