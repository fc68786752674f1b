/*
 * Checks that preferences keep their type and exact value on disk, and that a damaged or
 * unwritable file never costs the values that can still be used. A setter changes the store in
 * memory and has the file written; Reset drops the memory, so the next read has to load from disk.
 * Most tests follow that cycle: set, Reset, read back. The store is static and follows the current
 * data folder, which the fixture points at a temporary one.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SafeFile.h"

namespace lapline {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::None);
        DataDir::SetOverride(dir.Path());
        // Comes after the override, so the first access of the test loads from the temporary
        // folder and not from what an earlier test left in memory.
        PlayerPrefs::Reset();
    }
    void TearDown() override {
        PlayerPrefs::Reset();
        DataDir::SetOverride("");
        Log::SetStderrLevel(LogLevel::Error);
    }
    std::string PrefsPath() const { return dir / "prefs.json"; }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before the store can read it.
    void WriteFile(const std::string& text) const { std::ofstream(PrefsPath()) << text; }
    // Reading through SafeFile lets writes still queued finish first. With exceptions off, a
    // missing or broken file gives a discarded value and not a throw.
    nlohmann::json FileJson() const {
        std::string text;
        SafeFile::ReadAll(PrefsPath(), text);
        return nlohmann::json::parse(text, nullptr, false);
    }
    // Files whose names start with "prefs.json.corrupt-".
    std::vector<std::string> KeptFiles() const {
        std::vector<std::string> kept;
        for (auto& name : dir.Entries()) {
            // rfind with position 0 tests only the start of the name. Full paths are kept so that
            // they can be looked up in the log.
            if (name.rfind("prefs.json.corrupt-", 0) == 0) kept.push_back(dir / name);
        }
        return kept;
    }
    TempFolder dir;
};

TEST_F(PlayerPrefsTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    EXPECT_EQ(PlayerPrefs::GetString("cohort"), "");
    EXPECT_EQ(PlayerPrefs::GetString("cohort", "Control"), "Control");
    EXPECT_EQ(PlayerPrefs::GetInt("runs", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("cohort"));
    EXPECT_TRUE(dir.Entries().empty()) << "reading must not create the file";

    PlayerPrefs::SetInt("runs", 5);
    // The text "5" and the number 5 are not converted into each other: a getter of another type
    // returns its default.
    PlayerPrefs::SetString("name", "5");
    EXPECT_TRUE(PlayerPrefs::HasKey("runs"));
    EXPECT_EQ(PlayerPrefs::GetString("runs", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("runs", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
    // A later set of another type replaces the entry and its type.
    PlayerPrefs::SetFloat("runs", 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("runs", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("runs"), 2.5f);
}

TEST_F(PlayerPrefsTest, ValuesPersistExactlyInTheDocumentedLayout) {
    // Quotes, a line break and a backslash need escaping in JSON, and the last two characters take
    // several bytes in UTF-8.
    const std::string text = "Cohort \"B\"\n\\ é 🚗";
    PlayerPrefs::SetString("Vornak_BrelvikAdapter_Current_Cohort", text);
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    // 0.1f has no exact binary form and denorm_min is the smallest positive float, so both expose
    // a writer that rounds or flushes to zero.
    PlayerPrefs::SetFloat("tenth", 0.1f);
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());

    // Read before any Save call, so the setters alone must have brought the values to disk.
    nlohmann::json file = FileJson();
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["max"], nlohmann::json({{"type", "int"}, {"value", 2147483647}}));
    EXPECT_EQ(file["Vornak_BrelvikAdapter_Current_Cohort"]["type"], "string");

    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetString("Vornak_BrelvikAdapter_Current_Cohort"), text);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre("prefs.json"));
}

TEST_F(PlayerPrefsTest, DeletesPersist) {
    PlayerPrefs::SetString("a", "1");
    PlayerPrefs::SetString("b", "2");
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::Reset();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetString("b"), "2");

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Reset();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // DeleteAll leaves a file holding an empty object. A missing file would parse as discarded and
    // fail this comparison.
    EXPECT_EQ(FileJson(), nlohmann::json::object());
}

TEST_F(PlayerPrefsTest, StoreFollowsTheDataFolder) {
    PlayerPrefs::SetString("cohort", "A");
    TempFolder other;
    // There is no Reset here: the store must notice the new folder by itself and load from it.
    DataDir::SetOverride(other.Path());
    EXPECT_FALSE(PlayerPrefs::HasKey("cohort"));
    PlayerPrefs::SetString("cohort", "B");
    DataDir::SetOverride(dir.Path());
    // Setting "B" went to the other folder only, so the first one still holds "A".
    EXPECT_EQ(PlayerPrefs::GetString("cohort"), "A");
}

TEST_F(PlayerPrefsTest, SettingTheSameValueDoesNotRewriteTheFile) {
    PlayerPrefs::SetInt("runs", 3);
    struct stat before {}, after {};
    // The first write must be finished before its inode is taken. The second Flush lets an
    // unwanted rewrite land before the comparison, where it would otherwise go unseen.
    SafeFile::Flush();
    ASSERT_EQ(::stat(PrefsPath().c_str(), &before), 0);
    PlayerPrefs::SetInt("runs", 3);
    PlayerPrefs::DeleteKey("never-set");
    SafeFile::Flush();
    ASSERT_EQ(::stat(PrefsPath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);  // every write renames a new file over the old one
}

// The four contents are a text cut off midway, valid JSON that is not an object, an empty file,
// and a number too large for a double. None can be used as a store.
TEST_F(PlayerPrefsTest, UnreadableFileIsKeptAsideAndNamedInTheError) {
    // A number beyond the double range is refused by the parser as an overflow, not a syntax error.
    for (const char* content : {"{\"cohort\":{\"type\":\"str", "[1,2]", "", "11e101111"}) {
        SCOPED_TRACE(content);
        TempFolder fresh;
        DataDir::SetOverride(fresh.Path());
        std::ofstream(fresh / "prefs.json") << content;
        LogCapture log;

        // This first read in the new folder loads the file, and loading is what moves it aside.
        EXPECT_EQ(PlayerPrefs::GetString("cohort", "none"), "none");

        auto entries = fresh.Entries();
        // One entry means the bad file was renamed, not copied, and no new prefs.json was written
        // in its place.
        ASSERT_EQ(entries.size(), 1u);
        std::string kept = fresh / entries[0];
        EXPECT_THAT(kept, ::testing::MatchesRegex(".*/prefs\\.json\\.corrupt-[0-9]{8}T[0-9]{6}Z"));
        std::string keptText;
        ASSERT_TRUE(SafeFile::ReadAll(kept, keptText));
        EXPECT_EQ(keptText, content);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(kept));

        // The file name is free again, so saving works as usual and must leave the kept copy
        // alone.
        PlayerPrefs::SetString("cohort", "Control");
        PlayerPrefs::Reset();
        EXPECT_EQ(PlayerPrefs::GetString("cohort"), "Control");
        EXPECT_TRUE(SafeFile::Exists(kept));
    }
}

TEST_F(PlayerPrefsTest, BadEntriesAreKeptAsideAndTheGoodOnesSurvive) {
    // Only "good" is usable. The others hold text under an int type, 4294967296, which is above
    // the int maximum of 2147483647, a type the store doesn't know, and a bare number in place of
    // an entry.
    WriteFile(R"({"good":{"type":"int","value":3},)"
              R"("text":{"type":"int","value":"x"},)"
              R"("huge":{"type":"int","value":4294967296},)"
              R"("kind":{"type":"double","value":1.0},)"
              R"("flat":5})");
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("huge"));
    auto kept = KeptFiles();
    // Four bad entries share one kept copy and one error.
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(kept[0]));
    EXPECT_TRUE(log.Contains("\"huge\""));
    // The readable entries are written back at once, so they survive even without a change.
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 3);
    EXPECT_EQ(FileJson().size(), 1u);
}

// JSON has no form for NaN or infinity, and its text must be UTF-8. The bytes ff and fe never
// occur in UTF-8, and c3 alone is the start of an unfinished character, used here as a key to show
// that keys are checked too.
TEST_F(PlayerPrefsTest, ValuesJsonCannotHoldAreRefused) {
    LogCapture log;
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetString("bytes", std::string("\xff\xfe", 2));
    PlayerPrefs::SetInt(std::string("\xc3", 1), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("nan"));
    EXPECT_FALSE(PlayerPrefs::HasKey("inf"));
    EXPECT_FALSE(PlayerPrefs::HasKey("bytes"));
    // The refused values did not spoil the store: it still saves.
    PlayerPrefs::SetFloat("ok", 1.0f);
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetFloat("ok"), 1.0f);
}

TEST_F(PlayerPrefsTest, FailedWriteKeepsTheValueInMemoryAndSaveRetries) {
    // This load has to come before the folder is put in the file's place. A store that finds a
    // folder while loading stops saving altogether, and the retry below could not succeed.
    EXPECT_FALSE(PlayerPrefs::HasKey("runs"));  // loaded: no file yet
    std::filesystem::create_directory(PrefsPath());
    std::ofstream(PrefsPath() + "/inside") << "x";  // a non-empty folder cannot be renamed over
    LogCapture log;
    PlayerPrefs::SetInt("runs", 4);
    // The setter returns before the outcome of the write is known; Flush waits for it and reports
    // the failure.
    EXPECT_FALSE(SafeFile::Flush());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("runs"), 4);
    EXPECT_FALSE(PlayerPrefs::Save());

    std::filesystem::remove_all(PrefsPath());
    // The value has not changed since the failed write, yet Save must still write it.
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetInt("runs"), 4);
}

// A file the system refuses to read says nothing about its content: it is neither kept aside nor
// written over, and the store works in memory only.
TEST_F(PlayerPrefsTest, FileThatCannotBeReadIsLeftAsItIs) {
    // Here the folder stands in the way before the first access, so it is the load that fails and
    // not a later write.
    std::filesystem::create_directory(PrefsPath());
    std::ofstream(PrefsPath() + "/inside") << "x";
    LogCapture log;
    PlayerPrefs::SetInt("runs", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("runs"), 4);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains("it is a folder"));
    EXPECT_TRUE(log.Contains("left as it is and preferences will not be saved"));
    // The folder keeps its name and its content, so it was neither moved aside nor replaced.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(dir.Entries("prefs.json"), std::vector<std::string>{"inside"});
}

}  // namespace
}  // namespace lapline
