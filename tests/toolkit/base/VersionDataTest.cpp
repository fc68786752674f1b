/*
 * Checks how version numbers turn into a numeric code and display strings, and how a version
 * record is read from and saved to resources/Version.json. The string cases work on plain values,
 * while most file cases run in a fixture that redirects the content folder to a temporary one.
 * Those cases change settings behind static calls (content folder, editor flag, stderr log level),
 * so TearDown puts them back before the next test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/TempFolder.h"
#include "toolkit/base/PlayMode.h"
#include "toolkit/base/VersionUtils.h"

using namespace lapline;

namespace {
struct VersionCase {
    VersionData data;
    std::int32_t code;
    std::string name, longName, source, full;
};

VersionData Make(int major, int minor, int build, int cloud, std::string branch, std::string commit) {
    VersionData v;
    v.VersionMajor = major;
    v.VersionMinor = minor;
    v.VersionBuild = build;
    v.CloudBuildNumber = cloud;
    v.Branch = std::move(branch);
    v.CommitId = std::move(commit);
    return v;
}

// The content folder is pointed at a temporary one for the duration of a test.
class VersionResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SafeFile::EnsureDirectory(dir / "resources");
        ContentDir::SetOverride(dir.Path());
        // The level is remembered before it is changed, so TearDown returns to whatever the run
        // was using.
        stderrLevel = Log::StderrLevel();
        Log::SetStderrLevel(LogLevel::None);  // the errors these tests provoke are captured
    }
    void TearDown() override {
        ContentDir::SetOverride("");
        PlayMode::SetEditor(false);
        Log::SetStderrLevel(stderrLevel);
    }
    LogLevel stderrLevel = LogLevel::Error;
    void WriteResource(const std::string& text) { std::ofstream(dir / "resources/Version.json") << text; }
    TempFolder dir;
    LogCapture logs;
};
}  // namespace

TEST(VersionData, StringsAndCode) {
    // The code is major * 1000000 + minor * 1000 + build: 2.3.45 gives 2003045 and the default
    // 0.1.1 gives 1001. Major 3000 gives 3000000000, which wraps to -1294967296. Empty parts keep
    // their dashes in the full text, hence the trailing "-0--".
    const VersionCase cases[] = {
        {VersionData{}, 1001, "0.1", "0.1.1", "local-unknown", "0.1.1-0-local-unknown"},
        {Make(2, 3, 45, 7, "main", "abc123"), 2003045, "2.3", "2.3.45", "main-abc123", "2.3.45-7-main-abc123"},
        {Make(1, 0, 0, 0, "", ""), 1000000, "1.0", "1.0.0", "-", "1.0.0-0--"},
        // 32-bit arithmetic wraps instead of failing.
        {Make(3000, 0, 0, 0, "b", "c"), static_cast<std::int32_t>(3000000000u), "3000.0", "3000.0.0", "b-c",
         "3000.0.0-0-b-c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(c.data.GetVersionCode(), c.code);
        EXPECT_EQ(c.data.GetVersionName(), c.name);
        EXPECT_EQ(c.data.GetVersionLongName(), c.longName);
        EXPECT_EQ(c.data.GetSourceVersion(), c.source);
        EXPECT_EQ(c.data.GetFullDebugVersion(), c.full);
    }
}

TEST(VersionData, TheBuiltInResourceIsReadable) {
    ContentDir::SetOverride("");
    auto version = VersionUtils::GetVersionData();
    ASSERT_TRUE(version.has_value());
    EXPECT_FALSE(version->GetVersionLongName().empty());
}

TEST_F(VersionResourceTest, ResourceIsReadAbsentOrBrokenGivesNone) {
    EXPECT_FALSE(VersionUtils::GetVersionData().has_value()) << "no resource";
    EXPECT_EQ(logs.Count(LogLevel::Error), 0) << "absence is not an error";

    // Minor and commit are left out on purpose: they stay at the defaults 1 and "unknown", while
    // the unrecognised member is ignored.
    WriteResource(R"({"VersionMajor": 4, "VersionBuild": 12, "Branch": "release", "Unknown": 1})");
    auto version = VersionUtils::GetVersionData();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->GetFullDebugVersion(), "4.1.12-0-release-unknown") << "missing members keep their values";

    for (const char* broken : {"{\"VersionMajor\": ", "{\"VersionMajor\": \"two\"}", "[1, 2]"}) {
        SCOPED_TRACE(broken);
        // Cleared for each text, so the error counted below belongs to this one and not to an
        // earlier failure.
        logs.Clear();
        WriteResource(broken);
        EXPECT_FALSE(VersionUtils::GetVersionData().has_value());
        EXPECT_GE(logs.Count(LogLevel::Error), 1);
    }
}

TEST_F(VersionResourceTest, SavingIsRefusedOutsideTheEditor) {
    VersionData v = Make(5, 6, 7, 8, "feature", "f00d");
    EXPECT_FALSE(VersionUtils::SaveVersionData(v));
    EXPECT_TRUE(logs.Contains("SaveVersionData should be called only in editor (nothing done outside editor)"));
    EXPECT_FALSE(SafeFile::Exists(dir / "resources/Version.json"));

    // The refusal is checked first, while no file exists; only then can the same record prove that
    // the editor flag alone makes the difference.
    PlayMode::SetEditor(true);
    EXPECT_TRUE(VersionUtils::SaveVersionData(v));
    auto back = VersionUtils::GetVersionData();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->GetFullDebugVersion(), "5.6.7-8-feature-f00d");
}
