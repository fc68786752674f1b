/*
 * Checks that a SerializableDictionary goes through JSON as parallel lists of keys and values
 * without losing its order, refuses lists that disagree, and is copied along with a component.
 * Tally is the record under test: Text writes one out, and Read fills one from JSON and hands back
 * the errors as a single string, so an empty string means a clean read. TallyHolder carries the
 * same record inside a component, which lets the last test clone it with Instantiate.
 */
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonFields.h"
#include "engine/core/Scene.h"
#include "toolkit/persistence/SerializableDictionary.h"

using namespace lapline;

namespace {
using Counts = SerializableDictionary<std::string, std::int64_t>;

struct Tally {
    Counts counts;
    std::string label = "x";
    void Fields(FieldVisitor& v) {
        v("counts", counts);
        v("label", label);
    }
};

// Copies the entries in iteration order, so a comparison through this fails on a wrong order as
// well as on wrong content.
std::vector<std::pair<std::string, std::int64_t>> Entries(const Counts& d) { return {d.begin(), d.end()}; }

std::string Text(Tally& t) { return WriteRecord(t).dump(); }

// Reads `json` into a fresh Tally; returns the read's errors joined.
std::string Read(const std::string& json, Tally& out) {
    ContentErrors errors;
    ReadRecord(Json::parse(json), out, "tally.json", errors, false);
    std::string all;
    for (auto& e : errors.errors) all += e + "\n";
    return all;
}

class TallyHolder : public Behaviour {
    LAPLINE_COMPONENT(TallyHolder, Behaviour)
public:
    Tally tally;
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("tally", tally);
    }
};
LAPLINE_REGISTER_COMPONENT(TallyHolder)
}  // namespace

TEST(SerializableDictionary, EntriesKeepFirstInsertionOrderThroughJson) {
    Tally t;
    t.counts.Add("zeta", 1);
    t.counts.Add("alpha", 2);
    t.counts.Add("mid", 3);
    // Setting a present key changes its value in place: alpha stays second, which gives the values
    // 1, 5, 3.
    t.counts.Set("alpha", 5);
    EXPECT_FALSE(t.counts.Add("zeta", 9)) << "a present key is not added again";
    EXPECT_EQ(Text(t), R"({"counts":{"keys":["zeta","alpha","mid"],"values":[1,5,3]},"label":"x"})");

    Tally back;
    EXPECT_EQ(Read(Text(t), back), "");
    EXPECT_EQ(Entries(back.counts), Entries(t.counts));
    EXPECT_EQ(Text(back), Text(t)) << "saving again gives the same text";

    back.counts.Remove("zeta");
    // The missing key starts from zero, so it ends at 4, and it goes behind the entries that are
    // left.
    back.counts["new"] += 4;
    EXPECT_EQ(Entries(back.counts), (std::vector<std::pair<std::string, std::int64_t>>{{"alpha", 5}, {"mid", 3}, {"new", 4}}));
    EXPECT_EQ(*back.counts.Find("mid"), 3);
}

TEST(SerializableDictionary, InconsistentListsFailTheRead) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages are matched as substrings, so a case may give just the telling part. Key positions
    // count from zero: in a, b, a the repeat is key 2.
    const Case cases[] = {
        {R"({"counts":{"keys":["a","b","c"],"values":[1,2]}})",
         "tally.json: counts: there are 3 keys and 2 values after deserialization. Make sure that both key and value "
         "types are serializable."},
        {R"({"counts":{"keys":["a"]}})", "there are 1 keys and 0 values after deserialization."},
        {R"({"counts":{"values":[1]}})", "there are 0 keys and 1 values after deserialization."},
        {R"({"counts":{"keys":["a","b","a"],"values":[1,2,3]}})", "key 2 repeats an earlier key"},
        {R"({"counts":{"keys":["a",3],"values":[1,2]}})", "counts.keys[1]: expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Tally t;
        const std::string errors = Read(c.json, t);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

TEST(SerializableDictionary, AbsentMemberKeepsWhatTheRecordWasBuiltWith) {
    Tally t;
    t.counts.Add("preset", 7);
    EXPECT_EQ(Read(R"({"label":"y"})", t), "");
    EXPECT_EQ(Entries(t.counts), (std::vector<std::pair<std::string, std::int64_t>>{{"preset", 7}}));
    // Reads into the same Tally, which still holds the preset entry, so empty lists have something
    // to clear.
    EXPECT_EQ(Read(R"({"counts":{"keys":[],"values":[]}})", t), "");
    EXPECT_EQ(t.counts.Count(), 0u) << "present lists replace the entries";
}

TEST(SerializableDictionary, ClonedComponentsCopyTheEntriesInOrder) {
    Scene scene("dict");
    auto* holder = GameObject::Create("holder", &scene)->AddComponent<TallyHolder>();
    // Added against alphabetical order, so a copy sorted by key would not pass.
    holder->tally.counts.Add("b", 2);
    holder->tally.counts.Add("a", 1);
    auto* copy = Instantiate(holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Entries(copy->tally.counts), Entries(holder->tally.counts));
}
