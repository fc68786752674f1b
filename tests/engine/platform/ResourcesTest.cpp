/*
 * Checks how a resource name without an extension is matched to a file, and how a missing resource
 * differs from a broken one. SetUp fills a temporary content folder with names that compete with
 * each other, and ContentDir is pointed at it. LoadText picks the file; LoadJson takes the same
 * short names and parses what it finds. A missing resource is a quiet false, while a refused name
 * or bad JSON is also logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/Resources.h"

namespace lapline {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::None);
        // Put doesn't create folders, and a stream that can't open its file fails silently, so
        // resources/ui must exist first.
        std::filesystem::create_directories(content / "resources/ui");
        ContentDir::SetOverride(content.Path());
        Put("Version.json", R"({"VersionMajor":2,"Branch":"main"})");
        Put("both.json", "json");
        Put("both.txt", "txt");
        Put("notes.txt", "plain notes");
        Put("notes", "bare notes");
        Put("LICENSE", "bare only");
        Put("ui/menu.json", "[1]");
        Put("bad.json", "{\"VersionMajor\":");
        // A folder that bears the first name to be tried: the lookup must pass over it and go on
        // to folder.txt.
        std::filesystem::create_directory(content / "resources/folder.json");
        Put("folder.txt", "not the folder");
    }
    void TearDown() override {
        ContentDir::SetOverride("");
        Log::SetStderrLevel(LogLevel::Error);
    }
    void Put(const std::string& name, const std::string& text) {
        std::ofstream(content / ("resources/" + name)) << text;
    }
    TempFolder content;
};

TEST_F(ResourcesTest, LoadTextTriesJsonThenTxtThenTheBareName) {
    // The extensions are added even to a name that has one: "notes.txt" is tried as notes.txt.json
    // and notes.txt.txt before the bare name matches. "notes" stops at notes.txt and never reaches
    // the bare file.
    struct Case { const char* name; const char* expected; };
    for (const Case& c : std::initializer_list<Case>{
             {"both", "json"},
             {"notes", "plain notes"},
             {"LICENSE", "bare only"},
             {"notes.txt", "plain notes"},
             {"ui/menu", "[1]"},
             {"folder", "not the folder"},
         }) {
        // Old text in `out` shows that a load replaces it and a failed one clears it.
        std::string out = "stale";
        EXPECT_TRUE(Resources::LoadText(c.name, out)) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
    LogCapture log;
    std::string out = "stale";
    EXPECT_FALSE(Resources::LoadText("missing", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // This path leads back to a file that exists, but a step to the parent is refused wherever it
    // ends.
    EXPECT_FALSE(Resources::LoadText("../resources/notes", out));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(ResourcesTest, LoadJsonParsesAndReportsWhatWentWrong) {
    nlohmann::json j;
    std::string error = "stale";
    ASSERT_TRUE(Resources::LoadJson("Version", j, &error));
    EXPECT_EQ(j["VersionMajor"], 2);
    EXPECT_EQ(error, "");

    LogCapture log;
    EXPECT_FALSE(Resources::LoadJson("bad", j, &error));
    // `j` still held the Version data, so a failed load must reset it and not leave the old
    // values.
    EXPECT_TRUE(j.is_null());
    EXPECT_NE(error.find(content / "resources/bad.json"), std::string::npos) << error;
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(error));

    EXPECT_FALSE(Resources::LoadJson("missing", j, &error));
    EXPECT_EQ(error, "resource missing not found");
    // The count is still one from bad.json: a missing resource is told to the caller but not
    // logged.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(Resources::LoadJson("both", j));  // "json" is not JSON; no error pointer needed
}

}  // namespace
}  // namespace lapline
