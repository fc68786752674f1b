/*
 * Pins down how the player's record is stored and read back. Fixture tests point DataDir at a
 * temporary folder, let a SavedDataController load from it, then compare player.json with expected
 * text or look at the loaded values. A second controller in the same folder stands for the next
 * start of the game. The cases run from no file at all, through exact layout and counts wider than
 * 32 bits, to readable files of another shape and a malformed one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/TempFolder.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTU.h"

using namespace lapline;

namespace {
// Compared as whole text, so member order, the lack of spaces and the lack of a final newline are
// all part of the expectation.
const std::string kFreshText = R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false})";

class SavedDataTest : public ::testing::Test {
protected:
    // The override has to be in place before a test creates its controller, or the controller
    // would look for player.json elsewhere.
    void SetUp() override {
        DataDir::SetOverride(dir.Path());
        stderrLevel = Log::StderrLevel();
        Log::SetStderrLevel(LogLevel::None);  // the errors these tests provoke are captured
    }
    // Both settings are static and would outlast the fixture, so they are put back for whichever
    // test runs next.
    void TearDown() override {
        DataDir::SetOverride("");
        Log::SetStderrLevel(stderrLevel);
    }
    LogLevel stderrLevel = LogLevel::Error;
    // Every call adds one more object to the same scene; an earlier controller stays alive while
    // the new one reads the file.
    SavedDataController* NewController() {
        return GameObject::Create("SavedData", &scene)->AddComponent<SavedDataController>();
    }
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the text is on file before a controller reads it. An earlier file is replaced.
    void WriteRecordFile(const std::string& text) { std::ofstream(dir / "player.json", std::ios::binary) << text; }
    std::string RecordFile() { return dir.Read("player.json"); }

    TempFolder dir;
    Scene scene{"saved data"};
    LogCapture logs;
};
}  // namespace

TEST(SavedDataTUType, SharedKeys) {
    EXPECT_EQ(SavedDataTUType::CURRENCY, SavedDataTUType(SavedDataTUCategory::CURRENCY, ""));
    EXPECT_EQ(SavedDataTUType::BEST_SCORE_DEFAULT, SavedDataTUType(SavedDataTUCategory::BEST_SCORE_DEFAULT, ""));
    EXPECT_EQ(SavedDataTUType::LEVEL_IDX, SavedDataTUType(SavedDataTUCategory::PLAYER_LEVEL, ""));
    // An empty id and an absent id make different keys.
    EXPECT_NE(SavedDataTUType::CURRENCY, SavedDataTUType(SavedDataTUCategory::CURRENCY, std::nullopt));

    const SavedDataTU made(SavedDataTUCategory::CURRENCY, "", 40);
    // The smallest 32-bit value must keep its sign when widened into count.
    const SavedDataTU keyed(SavedDataTUType::CURRENCY, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(made.type, SavedDataTUType::CURRENCY);
    EXPECT_EQ(made.count, 40);
    EXPECT_EQ(keyed.count, -2147483648LL);
}

TEST_F(SavedDataTest, FirstStartWritesTheFreshRecord) {
    SavedDataController* saved = NewController();
    EXPECT_EQ(saved->dataPath, "player.json");
    const SavedData& data = saved->SavedData();
    EXPECT_TRUE(data.vibrationEnabled);
    EXPECT_FALSE(data.audioEnabled) << "a new player starts silent";
    EXPECT_EQ(data.inventory.Count(), 0u);
    // The test never calls SaveData here: starting without a file is enough to write one.
    EXPECT_EQ(RecordFile(), kFreshText);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(SavedDataTest, RecordFileLayoutIsExact) {
    SavedDataController* saved = NewController();
    SavedData& data = saved->SavedData();
    // Keys keep the order in which they were first added, and a repeated reward adds to its entry:
    // LEVEL_IDX gets 1 + 2 = 3 and stays ahead of CURRENCY.
    data.inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
    data.inventory.AddReward(SavedDataTUType::CURRENCY, 250);
    data.inventory.AddReward(SavedDataTUType::LEVEL_IDX, 2);
    data.audioEnabled = true;
    ASSERT_TRUE(saved->SaveData());
    EXPECT_EQ(RecordFile(),
              R"({"inventory":{"keys":[{"type":11,"id":""},{"type":0,"id":""}],"values":[3,250]},)"
              R"("vibrationEnabled":true,"audioEnabled":true})");

    // Resetting also writes the file, with no separate save.
    ASSERT_TRUE(saved->ResetData());
    EXPECT_EQ(RecordFile(), kFreshText);
}

TEST_F(SavedDataTest, CountsBeyond32BitsComeBackExact) {
    // 2^31 + 5 = 2147483653 overflows a signed 32-bit count, and the largest 64-bit value would be
    // rounded if it passed through a double.
    const std::int64_t coins = (1LL << 31) + 5;
    const std::int64_t best = std::numeric_limits<std::int64_t>::max();
    {
        SavedDataController* saved = NewController();
        SavedData& data = saved->SavedData();
        data.inventory.SetCount(SavedDataTUType::CURRENCY, coins);
        data.inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, best);
        data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, -(1LL << 40));
        ASSERT_TRUE(saved->SaveData());
    }
    // Looking at the text checks writing on its own, so a loss there cannot be confused with one
    // in reading.
    EXPECT_NE(RecordFile().find("[2147483653,9223372036854775807,-1099511627776]"), std::string::npos) << RecordFile();
    const SavedData& back = NewController()->SavedData();
    EXPECT_EQ(back.inventory.GetCount(SavedDataTUType::CURRENCY), coins);
    EXPECT_EQ(back.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), best);
    EXPECT_EQ(back.inventory.GetCount(SavedDataTUType::LEVEL_IDX), -(1LL << 40));
}

TEST_F(SavedDataTest, FilesInOtherShapesStillLoad) {
    struct Case {
        const char* text;
        bool vibration, audio;
        std::int64_t coins;
    };
    const Case cases[] = {
        // members reordered, an extra one, audio missing (takes its default, off)
        {R"({"vibrationEnabled":false,"extra":{"a":1},"inventory":{"values":[12],"keys":[{"id":"","type":0}]}})", false,
         false, 12},
        {R"({"audioEnabled":true})", true, true, 0},
        {"{}", true, false, 0},
        {R"( { "inventory" : { "keys" : [ ] , "values" : [ ] } , "vibrationEnabled" : true , "audioEnabled" : true } )",
         true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteRecordFile(c.text);
        const SavedData& data = NewController()->SavedData();
        EXPECT_EQ(data.vibrationEnabled, c.vibration);
        EXPECT_EQ(data.audioEnabled, c.audio);
        EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::CURRENCY), c.coins);
        EXPECT_EQ(RecordFile(), c.text) << "a readable file is not rewritten by loading";
    }
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(SavedDataTest, MalformedFileIsKeptAsCorruptAndTheFreshRecordReplacesIt) {
    const std::string broken =
        R"({"inventory":{"keys":[{"type":11,"id":""},{"type":0,"id":""},{"type":10,"id":""}],"values":[41,90000]},)"
        R"("vibrationEnabled":true,"audioEnabled":true})";
    WriteRecordFile(broken);
    const SavedData& data = NewController()->SavedData();
    EXPECT_EQ(data.inventory.Count(), 0u);
    EXPECT_FALSE(data.audioEnabled);

    const auto entries = dir.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "player.json");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the name varies.
    ASSERT_EQ(entries[1].rfind("player.json.corrupt-", 0), 0u) << entries[1];
    EXPECT_EQ(dir.Read(entries[1]), broken) << "the player's progress can be recovered from it";
    EXPECT_EQ(RecordFile(), kFreshText);

    ASSERT_EQ(logs.Count(LogLevel::Error), 1);
    // Takes the first error line. The assertion above guarantees there is one, so the last return
    // just gives the lambda a value on every path.
    const std::string& error = [&]() -> const std::string& {
        for (auto& l : logs.Lines())
            if (l.level == LogLevel::Error) return l.text;
        return logs.Lines().front().text;
    }();
    EXPECT_NE(error.find("there are 3 keys and 2 values after deserialization"), std::string::npos) << error;
    EXPECT_NE(error.find(dir / entries[1]), std::string::npos) << error;

    // A second bad file the same second does not overwrite the first kept one.
    WriteRecordFile("not json");
    NewController()->SavedData();
    // The fresh player.json and two kept files.
    EXPECT_EQ(dir.Entries().size(), 3u);
}
