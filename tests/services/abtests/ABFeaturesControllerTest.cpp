/*
 * Checks how a feature flag is decided for a player's cohort: the entry's default first, then its
 * matching modifiers, with the answer cached. The fixture joins a controller to a provider whose
 * store is a string in the test, so a cohort set there reaches IsFeatureActive through the
 * provider. Since answers are cached, a cohort change shows in a plain query only after
 * ClearCache. The last test leaves the fixture aside and checks the authored JSON tables against
 * each other and against the keys in ABFeatures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestNames.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "services/abtests/ABCohortsDef.h"
#include "services/abtests/ABFeaturesController.h"
#include "services/abtests/ABFeaturesDef.h"
#include "services/abtests/ToolkitABCohortProvider.h"
#include "services/bridge/ABFeatures.h"

using namespace lapline;

namespace {

// A feature controller over a provider whose stored cohort the test chooses.
class FeaturesTest : public ::testing::Test {
protected:
    // The object stays inactive while components are added and their references set, so none of
    // them becomes active with a missing def or provider.
    void SetUp() override {
        auto* go = GameObject::Create("AB", &scene);
        go->SetActive(false);
        provider = go->AddComponent<ToolkitABCohortProvider>();
        provider->cohortsDef = std::make_shared<ABCohortsDef>();
        controller = go->AddComponent<ABFeaturesController>();
        controller->cohortProvider = provider;
        controller->def = std::make_shared<ABFeaturesDef>();
        // Modifiers apply in list order over the default. LastMatchWins for "B" goes false, true,
        // false and ends off; for "A" only the middle modifier matches and it ends on.
        controller->def->features = {
            ABFeature{"Off", false, {}},
            ABFeature{"On", true, {}},
            ABFeature{"OnForB", false, {{"B", true}}},
            ABFeature{"LastMatchWins", false, {{"B", true}, {"A", true}, {"B", false}}},
            ABFeature{"OffForA", true, {{"A", false}}},
            ABFeature{"OnForB", true, {}},  // a later entry with the same id is never read
        };
        go->SetActive(true);
        // Both delegates work on the same member, so what the provider saves is what it reads back
        // after another Setup.
        provider->Setup([this] { return stored; }, [this](const std::string& c) { stored = c; });
    }
    void SetCohort(const std::string& c) { provider->SetPlayerCohort(c); }

    Scene scene{"features"};
    ToolkitABCohortProvider* provider = nullptr;
    ABFeaturesController* controller = nullptr;
    std::string stored;
};

struct FeatureCase {
    std::string cohort;
    std::string id;
    bool active;
};
// The text also feeds the test name, and names within a suite must be unique, so no two rows may
// describe themselves alike.
std::string Describe(const FeatureCase& c) { return c.id + " for " + c.cohort + (c.active ? " is on" : " is off"); }
// GoogleTest finds this through the namespace of FeatureCase and prints the sentence instead of
// raw bytes when a row fails.
void PrintTo(const FeatureCase& c, std::ostream* os) { *os << Describe(c); }

class FeatureTableTest : public FeaturesTest, public ::testing::WithParamInterface<FeatureCase> {};

TEST_P(FeatureTableTest, DefaultThenEveryMatchingModifierInOrder) {
    const FeatureCase& c = GetParam();
    SetCohort(c.cohort);
    // The plain query goes through the cache, while passing false evaluates afresh; both must
    // agree.
    EXPECT_EQ(controller->IsFeatureActive(c.id), c.active) << c.id << " for cohort " << c.cohort;
    EXPECT_EQ(controller->IsFeatureActive(c.id, false), c.active);
}

// "OnForB" for "A" is off although the later entry with that id defaults to on, which shows that
// the first entry decides. "Unlisted" matches no modifier and keeps the default. An unknown id is
// off, and "onforb" counts as unknown because ids are case-sensitive.
INSTANTIATE_TEST_SUITE_P(Table, FeatureTableTest,
                         ::testing::Values(FeatureCase{"B", "Off", false}, FeatureCase{"B", "On", true},
                                           FeatureCase{"B", "OnForB", true}, FeatureCase{"A", "OnForB", false},
                                           FeatureCase{"Control", "OnForB", false},
                                           FeatureCase{"B", "LastMatchWins", false},
                                           FeatureCase{"A", "LastMatchWins", true},
                                           FeatureCase{"A", "OffForA", false},
                                           FeatureCase{"Unlisted", "OffForA", true},
                                           FeatureCase{"A", "NoSuchFeature", false},
                                           FeatureCase{"A", "onforb", false}),
                         [](const auto& info) { return test::ParamName(Describe(info.param)); });

// The answer for "B" is on and is cached. After the switch to "A" the plain query still says on,
// while a fresh evaluation says off.
TEST_F(FeaturesTest, CachedAnswerSurvivesACohortChangeUntilClearCache) {
    SetCohort("B");
    EXPECT_TRUE(controller->IsFeatureActive("OnForB"));
    SetCohort("A");
    EXPECT_TRUE(controller->IsFeatureActive("OnForB"));
    EXPECT_FALSE(controller->IsFeatureActive("OnForB", false));
    controller->ClearCache();
    EXPECT_FALSE(controller->IsFeatureActive("OnForB"));
}

// An unknown id is cached as off like any other answer, so an entry added afterwards stays unseen
// until the cache is cleared.
TEST_F(FeaturesTest, MissingKeyIsCachedInactive) {
    SetCohort("A");
    EXPECT_FALSE(controller->IsFeatureActive("Late"));
    controller->def->features.push_back(ABFeature{"Late", true, {}});
    EXPECT_FALSE(controller->IsFeatureActive("Late"));
    controller->ClearCache();
    EXPECT_TRUE(controller->IsFeatureActive("Late"));
}

TEST_F(FeaturesTest, FirstQueryLoadsOrDrawsTheCohort) {
    // Setup puts the provider back to having no cohort loaded, so the query below has to fetch one
    // itself.
    provider->Setup([this] { return stored; }, [this](const std::string& c) { stored = c; });
    provider->cohortsDef->cohortPercentageChance = 1.f;  // the draw gives "Control"
    EXPECT_FALSE(controller->IsFeatureActive("OnForB"));
    EXPECT_EQ(stored, "Control");
}

TEST_F(FeaturesTest, FirstControllerIsTheInstance) {
    EXPECT_EQ(ABFeaturesController::Instance(), controller);
    LogCapture log;
    // This object is active from the start, so the second controller announces itself at once; it
    // is logged and does not replace the first.
    auto* second = GameObject::Create("AB2", &scene)->AddComponent<ABFeaturesController>();
    EXPECT_TRUE(log.Contains("There is more than one instance of type lapline::ABFeaturesController"));
    EXPECT_EQ(ABFeaturesController::Instance(), controller);
    EXPECT_NE(second, controller);
}

// The game's authored tables: both load, and every key the game consults is in the feature table.
TEST(ABDefinitions, AuthoredTablesLoadAndCoverTheGamesKeys) {
    auto cohorts = AssetDatabase::Load<ABCohortsDef>("defs/ABCohorts.json");
    auto features = AssetDatabase::Load<ABFeaturesDef>("defs/ABFeatures.json");
    // Stops here when a table fails to load, since the lines below dereference both pointers.
    ASSERT_TRUE(cohorts);
    ASSERT_TRUE(features);
    EXPECT_GE(cohorts->cohorts.size(), 2u);
    EXPECT_GT(cohorts->cohortPercentageChance, 0.f);
    // The chance is the share of one cohort, and "Control" takes a share besides the listed ones,
    // hence the + 1. With three cohorts at 0.25 the sum is 0.25 * 4 = 1. A larger sum would leave
    // the last cohorts less than their share; the extra 0.0001 allows for float rounding.
    EXPECT_LE(cohorts->cohortPercentageChance * (cohorts->cohorts.size() + 1), 1.0001f);

    std::set<std::string> ids;
    for (const ABFeature& f : features->features) {
        // A second entry with the same id would have no effect, so the table may not contain one.
        EXPECT_TRUE(ids.insert(f.id).second) << "duplicate feature " << f.id;
        for (const ABCohortDef& m : f.modifierCohort) {
            const auto& known = cohorts->cohorts;
            // "Control" is accepted separately because the provider adds it in front of the
            // authored list, which need not name it.
            EXPECT_TRUE(std::find(known.begin(), known.end(), m.cohort) != known.end() || m.cohort == "Control")
                << f.id << " overrides an unknown cohort " << m.cohort;
        }
    }
    // A key absent from the table reads as off without any error, so a misspelt id would quietly
    // disable its feature.
    for (const std::string* key : {&ABFeatures::Ads_Banner, &ABFeatures::Ads_Interstitials, &ABFeatures::Ads_Rewarded,
                                   &ABFeatures::Ads_Cross_Promotion, &ABFeatures::Revive_Once_Game_Over,
                                   &ABFeatures::Multiply_Currencies_Gauge_On_Victory}) {
        EXPECT_TRUE(ids.count(*key)) << *key;
    }
    // Without a modifier these two features would give the same answer in every cohort.
    for (const std::string* key : {&ABFeatures::Ads_Rewarded, &ABFeatures::Multiply_Currencies_Gauge_On_Victory}) {
        auto it = std::find_if(features->features.begin(), features->features.end(),
                               [&](const ABFeature& f) { return f.id == *key; });
        // The iterator is dereferenced next, so a missing entry must end the test.
        ASSERT_NE(it, features->features.end());
        EXPECT_FALSE(it->modifierCohort.empty()) << *key << " has no cohort override";
    }
}

}  // namespace
