/*
 * Checks how the content folder is chosen and how names are turned into paths under it. The choice
 * rests on process-wide state, an override and an environment variable, so each test sets what it
 * needs and TearDown clears the override. The tests lay out small files in a temporary folder and
 * compare the returned string exactly. A refused name comes back as an empty string.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {
namespace {

class ContentDirTest : public ::testing::Test {
protected:
    // The tests provoke errors on purpose, so stderr is muted; LogCapture still receives the
    // entries.
    void SetUp() override { Log::SetStderrLevel(LogLevel::None); }
    void TearDown() override {
        // An empty override means no override. It is static state and would otherwise point later
        // tests at this test's folder.
        ContentDir::SetOverride("");
        Log::SetStderrLevel(LogLevel::Error);
    }
    TempFolder root;
    ScopedEnv env;
};

TEST_F(ContentDirTest, OverrideThenEnvironmentThenBuiltInFolder) {
    // The trailing slash has to be dropped, or joined paths would hold two. Neither folder is
    // created here, so the choice doesn't depend on the folder existing.
    env.Set("LAPLINE_CONTENT_DIR", root / "env/");
    ContentDir::SetOverride(root / "flag");
    EXPECT_EQ(ContentDir::Path(), root / "flag");
    ContentDir::SetOverride("");
    EXPECT_EQ(ContentDir::Path(), root / "env");
    EXPECT_EQ(ContentDir::Resolve("defs/CoreDef.json"), root / "env/defs/CoreDef.json");

    env.Set("LAPLINE_CONTENT_DIR", std::nullopt);
    char exe[4096] = {};
    // readlink writes no terminator. The buffer starts zeroed and one byte is held back, so the
    // string always ends.
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    // Swaps the program's name for "content": /b/tests/run gives /b/tests/content.
    std::string beside = std::string(exe).substr(0, std::string(exe).find_last_of('/')) + "/content";
    struct stat st {};
    bool hasBeside = ::stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // The expected folder depends on where the test program sits: a content folder beside it wins,
    // otherwise the one in the source tree is used.
    EXPECT_EQ(ContentDir::Path(), hasBeside ? beside : std::string(LAPLINE_SOURCE_DIR "/content"));
}

TEST_F(ContentDirTest, PathsLeavingTheFolderAreRefused) {
    ContentDir::SetOverride(root.Path());
    // The last name starts inside the folder but takes two steps up after one down, so it ends
    // above it.
    for (const char* bad : {"", "/etc/passwd", "../x.json", "defs/../../x.json"}) {
        // A fresh capture for each name, so the count of one belongs to that name alone.
        LogCapture log;
        EXPECT_EQ(ContentDir::Resolve(bad), "") << bad;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
    }
}

// A content file typed by a person: a content name, or a path from the working folder or an
// absolute one that lies inside the content folder; anything else names no content file.
TEST_F(ContentDirTest, TypedPathsNameTheContentFileTheyPointAt) {
    ContentDir::SetOverride(root / "content");
    ASSERT_TRUE(SafeFile::EnsureDirectory(root / "content/scenes"));
    ASSERT_TRUE(SafeFile::WriteAtomic(root / "content/scenes/a.json", "{}"));
    ASSERT_TRUE(SafeFile::WriteAtomic(root / "outside.json", "{}"));
    // Relative paths are tried from the working folder, so the test moves into `root`. The working
    // folder belongs to the whole process and has to be put back at the end.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(root.Path().c_str()), 0);
    // "scenes/a.json" doesn't exist under the working folder and is found as a content name, while
    // "content/scenes/a.json" is found as a path. outside.json does exist, so its empty result
    // comes from where it lies and not from being missing.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"scenes/a.json", "scenes/a.json"},
        {"content/scenes/a.json", "scenes/a.json"},
        {"./content/scenes/../scenes/a.json", "scenes/a.json"},
        {root / "content/scenes/a.json", "scenes/a.json"},
        {"outside.json", ""},
        {"content/../outside.json", ""},
        {"scenes/missing.json", ""},
        {"content", ""},
        {"", ""},
    };
    for (const auto& [typed, name] : cases) EXPECT_EQ(ContentDir::ContentNameOf(typed), name) << typed;
    ASSERT_EQ(::chdir(previous), 0);
}

// Files made at build time are found under their content names when no authored file has the
// name; an authored file wins.
TEST_F(ContentDirTest, GeneratedContentIsFoundBesideTheAuthored) {
    ContentDir::SetOverride(root / "content");
    const std::string generated = ContentDir::GeneratedPath();
    ASSERT_NE(generated, ContentDir::Path());  // the test runs from the build folder
    // The generated folder is shared between runs, so the process id keeps two runs at once from
    // using the same file.
    const std::string name = "test-generated/" + std::to_string(::getpid()) + ".json";
    ASSERT_TRUE(SafeFile::EnsureDirectory(generated + "/test-generated"));
    ASSERT_TRUE(SafeFile::WriteAtomic(generated + "/" + name, "{}"));
    EXPECT_EQ(ContentDir::Resolve(name), generated + "/" + name);
    // With neither file present, the result is the path the authored file would have.
    EXPECT_EQ(ContentDir::Resolve("test-generated/none.json"), root / "content/test-generated/none.json");
    ASSERT_TRUE(SafeFile::EnsureDirectory(root / "content/test-generated"));
    ASSERT_TRUE(SafeFile::WriteAtomic(root / ("content/" + name), "{}"));
    EXPECT_EQ(ContentDir::Resolve(name), root / ("content/" + name));
    // The generated folder belongs to the build, so its files are removed by hand. rmdir takes
    // only an empty folder and so leaves files of another run alone.
    SafeFile::Remove(generated + "/" + name);
    ::rmdir((generated + "/test-generated").c_str());
}

}  // namespace
}  // namespace lapline
