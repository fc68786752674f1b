/*
 * Checks which folder is used for saved data, that asking for it creates it, and that names can't
 * lead out of it. The override and three environment variables are tried in a fixed order, and the
 * table test walks down that order one source at a time. DataDir keeps its override for the whole
 * process, so TearDown clears it after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"

namespace lapline {
namespace {

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderrLevel(LogLevel::None); }
    void TearDown() override {
        DataDir::SetOverride("");
        Log::SetStderrLevel(LogLevel::Error);
    }
    TempFolder root;
    ScopedEnv env;
};

TEST_F(DataDirTest, ResolutionOrderAndCreationOnFirstUse) {
    using Opt = std::optional<std::string>;
    const std::string r = root.Path();
    struct Case {
        const char* what;
        // An absent value leaves that source unset, which is different from an empty string: the
        // third case sets the variable to "" and expects the same fall-through.
        Opt override, dataDir, xdg, home;
        std::string expected;
    };
    // Sources of lower rank are filled in too, so a row passes only if the order is right. Each
    // row expects a folder no earlier row has made, hence xdg1, xdg2 and home2.
    const Case cases[] = {
        {"override wins", r + "/flag", r + "/env", r + "/xdg", r + "/home", r + "/flag"},
        {"LAPLINE_DATA_DIR next", Opt(), r + "/env/", r + "/xdg", r + "/home", r + "/env"},
        {"empty LAPLINE_DATA_DIR is unset", Opt(), std::string(), r + "/xdg1", r + "/home",
         r + "/xdg1/lapline"},
        {"XDG_DATA_HOME next", Opt(), Opt(), r + "/xdg2/", r + "/home", r + "/xdg2/lapline"},
        {"relative XDG_DATA_HOME is ignored", Opt(), Opt(), std::string("rel/xdg"), r + "/home",
         r + "/home/.local/share/lapline"},
        {"HOME last", Opt(), Opt(), Opt(), r + "/home2", r + "/home2/.local/share/lapline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir::SetOverride(c.override.value_or(""));
        env.Set("LAPLINE_DATA_DIR", c.dataDir);
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        // The folder must be absent beforehand, or the check after Path() would not prove that the
        // call created it.
        ASSERT_FALSE(std::filesystem::exists(c.expected));
        EXPECT_EQ(DataDir::Path(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        EXPECT_EQ(DataDir::Resolve("prefs.json"), c.expected + "/prefs.json");
    }
}

TEST_F(DataDirTest, FolderRemovedWhileRunningIsCreatedAgain) {
    DataDir::SetOverride(root / "data");
    ASSERT_TRUE(std::filesystem::is_directory(DataDir::Path()));
    // The folder has already been handed out once, so Resolve must look at the disk again and not
    // rely on having created it earlier.
    std::filesystem::remove_all(root / "data");
    EXPECT_EQ(DataDir::Resolve("record.json"), root / "data/record.json");
    EXPECT_TRUE(std::filesystem::is_directory(root / "data"));
}

TEST_F(DataDirTest, NamesLeavingTheFolderAreRefused) {
    DataDir::SetOverride(root / "data");
    EXPECT_EQ(DataDir::Resolve("saves/record.json"), root / "data/saves/record.json");
    // "saves/../../outside.json" goes down into saves, back to data, then up to `root`, so it is
    // refused although it begins with an allowed folder.
    for (const char* bad : {"", "/etc/passwd", "../outside.json", "saves/../../outside.json", ".."}) {
        LogCapture log;
        EXPECT_EQ(DataDir::Resolve(bad), "") << bad;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
        // The name is logged in quotes, so even the empty one can be seen, as "".
        EXPECT_TRUE(log.Contains("\"" + std::string(bad) + "\"")) << bad;
    }
}

}  // namespace
}  // namespace lapline
