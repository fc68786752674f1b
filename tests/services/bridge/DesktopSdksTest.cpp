/*
 * Checks that SDK calls on the desktop end up in a local log, one JSON object per line. No
 * recorder is registered, so the calls go to the SDKs that OutsideSdks provides itself. Each test
 * points the data folder at a temporary one, makes its calls and parses the file again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/TempFolder.h"
#include "services/bridge/IAnalyticsSdk.h"
#include "services/bridge/IPublisherSdk.h"
#include "services/bridge/ISocialSdk.h"
#include "services/bridge/OutsideSdks.h"
#include "services/bridge/SdkCallLog.h"

using namespace lapline;

namespace {

class DesktopSdksTest : public ::testing::Test {
protected:
    void SetUp() override { DataDir::SetOverride(data.Path()); }
    void TearDown() override { DataDir::SetOverride(""); }
    // parse throws on text that is not one complete JSON value, so each line has to stand on its
    // own.
    std::vector<nlohmann::json> Lines() {
        std::vector<std::string> raw;
        EXPECT_TRUE(SafeFile::ReadLines(data / SdkCallLog::FileName, raw));
        std::vector<nlohmann::json> out;
        for (auto& l : raw) out.push_back(nlohmann::json::parse(l));
        return out;
    }
    TempFolder data;
};

TEST_F(DesktopSdksTest, EveryCallIsOneLineOfTheLocalLog) {
    OutsideSdks::Social().Init();
    OutsideSdks::Analytics().SetBuildAllPlatforms("0.1");
    OutsideSdks::Publisher().ReportGameStarted("level_1");
    OutsideSdks::Analytics().AddProgressionEvent(ProgressionStatus::Start, "game");
    OutsideSdks::Publisher().ReportGameFinished(false, 12.5f, "level_1");
    OutsideSdks::Analytics().AddProgressionEvent(ProgressionStatus::Fail, "game", 12);

    auto lines = Lines();
    // Three SDKs share one file in call order. The count must be right before the lines are
    // indexed below.
    ASSERT_EQ(lines.size(), 6u);
    auto is = [&](std::size_t i, const char* sdk, const char* call) {
        EXPECT_EQ(lines[i]["sdk"], sdk) << i;
        EXPECT_EQ(lines[i]["call"], call) << i;
        // Only the type is checked, as the frame number depends on how far the engine has run.
        EXPECT_TRUE(lines[i]["frame"].is_number_integer()) << i;
    };
    is(0, "social", "Init");
    is(1, "analytics", "SetBuildAllPlatforms");
    EXPECT_EQ(lines[1]["args"]["build"], "0.1");
    is(2, "publisher", "GameStarted");
    EXPECT_EQ(lines[2]["args"]["levelName"], "level_1");
    is(3, "analytics", "ProgressionEvent");
    // Comparing the whole object also proves that a report without a score has no score key.
    EXPECT_EQ(lines[3]["args"], (nlohmann::json{{"status", "Start"}, {"statusCode", 1}, {"progression", "game"}}));
    is(4, "publisher", "GameFinished");
    // 12.5 is exact in binary, so it passes from float through JSON text unchanged.
    EXPECT_EQ(lines[4]["args"], (nlohmann::json{{"levelComplete", false}, {"score", 12.5}, {"levelName", "level_1"}}));
    is(5, "analytics", "ProgressionEvent");
    EXPECT_EQ(lines[5]["args"]["statusCode"], 3);
    EXPECT_EQ(lines[5]["args"]["score"], 12);
}

// JSON writes the line break inside a string as an escape. Written raw, it would split the entry
// in two, and the second part would look like a call of its own.
TEST_F(DesktopSdksTest, ANameWithALineBreakStaysOnOneLine) {
    OutsideSdks::Publisher().ReportGameStarted("level_1\n{\"sdk\":\"forged\"}");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["args"]["levelName"], "level_1\n{\"sdk\":\"forged\"}");
}

}  // namespace
