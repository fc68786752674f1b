#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"

namespace lapline {
namespace {

class ContentDirTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderrLevel(LogLevel::None); }
    void TearDown() override {
        ContentDir::SetOverride("");
        Log::SetStderrLevel(LogLevel::Error);
    }
    TempFolder root;
    ScopedEnv env;
};

TEST_F(ContentDirTest, OverrideThenEnvironmentThenBuiltInFolder) {
    env.Set("LAPLINE_CONTENT_DIR", root / "env/");
    ContentDir::SetOverride(root / "flag");
    EXPECT_EQ(ContentDir::Path(), root / "flag");
    ContentDir::SetOverride("");
    EXPECT_EQ(ContentDir::Path(), root / "env");
    EXPECT_EQ(ContentDir::Resolve("defs/CoreDef.json"), root / "env/defs/CoreDef.json");

    env.Set("LAPLINE_CONTENT_DIR", std::nullopt);
    char exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string beside = std::string(exe).substr(0, std::string(exe).find_last_of('/')) + "/content";
    struct stat st {};
    bool hasBeside = ::stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    EXPECT_EQ(ContentDir::Path(), hasBeside ? beside : std::string(LAPLINE_SOURCE_DIR "/content"));
}

TEST_F(ContentDirTest, PathsLeavingTheFolderAreRefused) {
    ContentDir::SetOverride(root.Path());
    for (const char* bad : {"", "/etc/passwd", "../x.json", "defs/../../x.json"}) {
        LogCapture log;
        EXPECT_EQ(ContentDir::Resolve(bad), "") << bad;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
    }
}

}  // namespace
}  // namespace lapline
