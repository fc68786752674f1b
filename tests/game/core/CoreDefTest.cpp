/*
 * Checks how game definitions are looked up, reached and loaded. The level cases build a
 * progression in code and ask which table entry covers a level index, while the layer test covers
 * accepted indices and their bit masks. The component tests place a reader below definition
 * providers in a scene and see which definitions it gets and when it keeps them. The content tests
 * load the authored JSON, then damage copies of it in memory and check the error text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "TestNames.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/DefinitionFile.h"
#include "game/core/SingleLayer.h"
#include "game/core/CoreTestWorld.h"

using namespace lapline;

namespace {

struct LevelCase {
    std::vector<int> counts;
    std::int64_t index;
    // Position in the level table that must be returned, counted from 0.
    int expectedEntry;
};
// Serves both the failure output and the generated test name, so the counts, index and expected
// entry together keep the cases apart.
std::string Describe(const LevelCase& c) {
    std::string s = "counts";
    for (int n : c.counts) s += " " + std::to_string(n);
    return s + " level " + std::to_string(c.index) + " in entry " + std::to_string(c.expectedEntry);
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// LevelCase.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << Describe(c); }

class GetLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(GetLevelTest, ReturnsTheEntryCoveringTheIndex) {
    const LevelCase& c = GetParam();
    CoreDef def;
    auto progression = std::make_shared<ProgressionDef>();
    for (int n : c.counts) {
        LevelDef level;
        level.levelCount = n;
        progression->levels.push_back(level);
    }
    def.SetProgression(progression);
    const LevelDef* level = def.GetLevel(c.index);
    ASSERT_NE(level, nullptr);
    // The subtraction gives the entry's position, and it works because GetLevel returns a pointer
    // into the progression's own vector rather than to a copy.
    EXPECT_EQ(level - progression->levels.data(), c.expectedEntry) << "index " << c.index;
}

// Each entry covers as many indices as its count. With 5, 10, 1 the entries start at 0, 5 and 15,
// so index 14 is still in entry 1. Indices past the end stay in the last entry, negative ones fall
// to the first, and an entry with count 0 is passed over unless it is the last. In the large case
// entry 2 starts at 4294967294, so 3000000000 lies in entry 1 and 5000000000 in entry 2.
INSTANTIATE_TEST_SUITE_P(LevelTables, GetLevelTest,
                         ::testing::Values(LevelCase{{5, 10, 1}, 0, 0}, LevelCase{{5, 10, 1}, 4, 0},
                                           LevelCase{{5, 10, 1}, 5, 1}, LevelCase{{5, 10, 1}, 14, 1},
                                           LevelCase{{5, 10, 1}, 15, 2}, LevelCase{{5, 10, 1}, 1000000, 2},
                                           LevelCase{{5, 10, 1}, -1, 0}, LevelCase{{0, 3}, 0, 1},
                                           LevelCase{{0, 3}, 3, 1}, LevelCase{{3, 0}, 3, 1},
                                           // Counts whose sum passes 2^31 do not wrap the running start.
                                           LevelCase{{2147483647, 2147483647, 1}, 3000000000LL, 1},
                                           LevelCase{{2147483647, 2147483647, 1}, 5000000000LL, 2}),
                         [](const auto& info) { return test::ParamName(Describe(info.param)); });

// With no entry to fall back on, the lookup reports one error and returns null, so callers must
// check the pointer.
TEST(GetLevel, EmptyTableIsAnErrorAndGivesNoLevel) {
    CoreDef def;
    def.SetProgression(std::make_shared<ProgressionDef>());
    LogCapture log;
    EXPECT_EQ(def.GetLevel(0), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// The mask is 1 shifted left by the index, so layer 8 gives 256. A fresh object has index 0, yet 0
// cannot be set: a rejected value leaves the previous index in place, as Set(0) after Set(8)
// shows. Layer 31 uses the sign bit, which makes the int mask negative.
TEST(SingleLayer, KeepsOnlyIndicesFromOneTo31) {
    SingleLayer layer;
    EXPECT_EQ(layer.Mask(), 1);
    for (int rejected : {0, 32, -1, 100}) {
        layer.Set(rejected);
        EXPECT_EQ(layer.LayerIndex(), 0) << rejected;
    }
    layer.Set(8);
    EXPECT_EQ(layer.Mask(), 256);
    layer.Set(0);
    EXPECT_EQ(layer.LayerIndex(), 8);
    layer.Set(31);
    EXPECT_EQ(layer.Mask(), static_cast<int>(0x80000000u));
}

// Adds nothing to the base, so the tests exercise the inherited lookup alone.
class Reader : public CoreBehaviour {
    LAPLINE_COMPONENT(Reader, CoreBehaviour)
};

// The chain is Outer, Inner, Mid, Reader. The search passes Mid, which has no provider, and stops
// at Inner before reaching Outer. The second read still gives the first definitions after the
// provider has changed, so a successful lookup is kept.
TEST(CoreBehaviour, FindsTheNearestProviderAndKeepsWhatItFound) {
    Time::Reset();
    Scene scene;
    auto first = std::make_shared<CoreDef>();
    auto second = std::make_shared<CoreDef>();
    GameObject* outer = GameObject::Create("Outer", &scene);
    outer->AddComponent<CoreDefProvider>()->coreDef = second;
    GameObject* inner = GameObject::Create("Inner", outer->transform());
    auto* provider = inner->AddComponent<CoreDefProvider>();
    provider->coreDef = first;
    auto* reader = GameObject::Create("Reader", GameObject::Create("Mid", inner->transform())->transform())
                       ->AddComponent<Reader>();
    EXPECT_EQ(reader->CoreDef(), first.get());
    provider->coreDef = second;
    EXPECT_EQ(reader->CoreDef(), first.get());
}

// A null result is not kept, so a provider may receive its definitions after a child has already
// asked for them.
TEST(CoreBehaviour, ProviderWithoutDefinitionsIsAskedAgainLater) {
    Time::Reset();
    Scene scene;
    GameObject* root = GameObject::Create("Root", &scene);
    auto* provider = root->AddComponent<CoreDefProvider>();
    auto* reader = GameObject::Create("Reader", root->transform())->AddComponent<Reader>();
    EXPECT_EQ(reader->CoreDef(), nullptr);
    auto def = std::make_shared<CoreDef>();
    provider->coreDef = def;
    EXPECT_EQ(reader->CoreDef(), def.get());
}

TEST(CoreBehaviour, OutsideAProviderIsTheLookupError) {
    Time::Reset();
    Scene scene;
    auto* reader = GameObject::Create("Lonely", &scene)->AddComponent<Reader>();
    LogCapture log;
    EXPECT_EQ(reader->CoreDef(), nullptr);
    EXPECT_TRUE(log.Contains("Object Lonely is a CoreBehaviour but not a child of a CoreDefProvider and cannot get "
                             "a CoreDef reference"));
}

// The authored definitions load strictly, with their templates and nested assets.
TEST(CoreDefContent, AuthoredDefinitionsLoadWithEveryTemplate) {
    auto def = AssetDatabase::Load<CoreDef>("defs/CoreDef.json");
    ASSERT_NE(def, nullptr);
    // The authored tuning: off the road clearly slower than on it; the boost a good share more.
    EXPECT_EQ(def->player.racerDef.speed, glm::vec2(12.f, 70.f));
    // The reads up to here need only the loaded definitions; the pointers below are asserted
    // because later lines go through them.
    EXPECT_FLOAT_EQ(def->player.racerDef.boostSpeed, 30.f);
    EXPECT_FLOAT_EQ(def->player.racerDef.maxRotationSpeedMaxBoost, 90.f);
    ASSERT_NE(def->player.prefab.get(), nullptr);
    ASSERT_NE(def->drawer.prefab.get(), nullptr);
    ASSERT_NE(def->skins, nullptr);
    ASSERT_NE(def->skins->playerPrefab.get(), nullptr);
    EXPECT_FALSE(def->skins->aiPrefabs.empty());
    ASSERT_NE(def->GetProgression(), nullptr);
    ASSERT_FALSE(def->GetProgression()->levels.empty());
    ASSERT_GE(def->GetProgression()->sections.size(), 2u);
    for (auto& s : def->GetProgression()->sections) {
        ASSERT_NE(s.get(), nullptr);
        EXPECT_TRUE(s->positionsContainer && s->positionsContainer->childCount() > 0) << s->name();
        EXPECT_TRUE(s->finishLine) << s->name();
    }
    // Comparing the shared pointers compares addresses, so equal contents in a second object would
    // fail here.
    EXPECT_EQ(AssetDatabase::Load<CoreDef>("defs/CoreDef.json"), def) << "loaded once, shared";
}

TEST(CoreDefContent, MissingOrWrongFieldsAreErrorsNamingFileAndField) {
    ContentErrors read;
    Json doc;
    ASSERT_TRUE(DefinitionFile::ReadJson("defs/CoreDef.json", doc, read));

    // Each case damages its own copy of the document, so the errors of one cannot show up in the
    // next. The file name passed to ReadFrom is just the label expected in the messages.
    Json missing = doc;
    missing["player"]["racerDef"].erase("boostSpeed");
    ContentErrors e1;
    CoreDef d1;
    EXPECT_FALSE(DefinitionFile::ReadFrom(missing, "broken.json", d1, e1));
    ASSERT_EQ(e1.errors.size(), 1u);
    EXPECT_NE(e1.errors[0].find("broken.json: player.racerDef.boostSpeed"), std::string::npos) << e1.errors[0];

    // The field is present but holds text, which must be refused and not replaced by a default.
    Json wrong = doc;
    wrong["sectionEndingDuration"] = "soon";
    ContentErrors e2;
    CoreDef d2;
    EXPECT_FALSE(DefinitionFile::ReadFrom(wrong, "broken.json", d2, e2));
    ASSERT_EQ(e2.errors.size(), 1u);
    EXPECT_NE(e2.errors[0].find("broken.json: sectionEndingDuration"), std::string::npos) << e2.errors[0];

    Json badTemplate = doc;
    // The nested braces form a JSON object with two keys. It asks for a RaceDrawer from the
    // player's prefab, and the error must name the field that holds the reference.
    badTemplate["drawer"]["prefab"] = {{"prefab", "prefabs/Player.json"}, {"component", "RaceDrawer"}};
    ContentErrors e3;
    CoreDef d3;
    EXPECT_FALSE(DefinitionFile::ReadFrom(badTemplate, "broken.json", d3, e3));
    ASSERT_FALSE(e3.errors.empty());
    EXPECT_NE(e3.errors[0].find("drawer.prefab"), std::string::npos) << e3.errors[0];
}

TEST(CoreDefContent, EmptyLevelTableIsAContentError) {
    Json doc;
    ContentErrors read;
    ASSERT_TRUE(DefinitionFile::ReadJson("defs/ProgressionDef.json", doc, read));
    // An empty array keeps the field present and of the right type, so the missing entries are the
    // one thing left to report.
    doc["levels"] = Json::array();
    ProgressionDef p;
    ContentErrors errors;
    EXPECT_FALSE(DefinitionFile::ReadFrom(doc, "p.json", p, errors));
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_NE(errors.errors[0].find("p.json: levels: expected at least one level"), std::string::npos);
}

}  // namespace
