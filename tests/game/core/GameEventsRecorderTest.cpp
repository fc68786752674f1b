/*
 * Runs a small game world with a recorder attached and checks the JSON lines it writes to a file.
 * The tests drive the core controller through warm-up, start and a completed route, or call the
 * recorder directly, then flush and parse the file. Event order, frame, time, state and extra
 * members are compared from there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/platform/SafeFile.h"
#include "game/core/CoreTestWorld.h"
#include "game/core/GameEventsRecorder.h"

using namespace lapline;
using lapline::test::CoreWorld;

namespace {

class GameEventsRecorderTest : public ::testing::Test, public CoreWorld {
protected:
    // The section, racers and level must exist before Build, which wakes the core controller. The
    // recorder's object stays inactive until its core and path are set. The process id in the file
    // name keeps test processes running side by side apart.
    GameEventsRecorderTest() {
        progression->sections.push_back(MakeSection("Oval", 1));
        MakeRacers(1);
        AddLevel(1, 1, {{1, 1}});
        Build();
        file = (std::filesystem::temp_directory_path() / ("events_" + std::to_string(getpid()) + ".jsonl")).string();
        GameObject* go = GameObject::Create("Recorder", &scene);
        go->SetActive(false);
        recorder = go->AddComponent<GameEventsRecorder>();
        recorder->core = core;
        recorder->path = file;
        go->SetActive(true);
    }
    // Runs before the CoreWorld destructor clears the scene, so the path is already empty by then
    // and the removed file is not written again.
    ~GameEventsRecorderTest() override {
        recorder->path.clear();  // nothing more is written when the scene goes
        std::filesystem::remove(file);
    }

    // Flushes first, since lines may still be waiting in the recorder, then parses each one.
    std::vector<Json> Lines() {
        EXPECT_TRUE(recorder->Flush());
        std::vector<std::string> text;
        SafeFile::ReadLines(file, text);
        std::vector<Json> out;
        for (auto& t : text) out.push_back(Json::parse(t));
        return out;
    }

    std::string file;
    GameEventsRecorder* recorder = nullptr;
};

// The state of a line is the one the game is in once the raising operation has moved on.
TEST_F(GameEventsRecorderTest, LinesCarryFrameTimeStateAndLevel) {
    // One frame passes first, so the warm-up line carries frame 1 and the clock value read below.
    Frame();
    const float warmupTime = Time::time();
    core->Warmup(0);
    core->Go();
    Frame();
    CompleteRoute(*core->CurrentDrawer());
    Frame();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // Comparing the whole dump also catches unexpected members. Time is rounded to six decimals,
    // so 0.0166667 would be written as 0.016667.
    EXPECT_EQ(lines[0].dump(), Json::parse(R"({"frame":1,"time":)" + Json(std::round(static_cast<double>(warmupTime) * 1e6) / 1e6).dump() +
                                           R"(,"event":"onWarmup","state":"GS_WARMUP","level":0,"seed":)" +
                                           std::to_string(core->CurrentSeed()) + R"(,"sections":["Oval"]})")
                                  .dump());
    EXPECT_EQ(lines[1]["event"], "onGameStarted");
    EXPECT_EQ(lines[1]["state"], "GS_STARTED");
    EXPECT_EQ(lines[2]["event"], "onRaceCanStart");
    EXPECT_EQ(lines[2]["state"], "GS_WAIT_FOR_START");
    // Two frames had run when the route was completed; the third comes after it.
    EXPECT_EQ(lines[2]["frame"], 2);
}

// The first round gives three lines. The second warm-up of the same level adds two more without Go
// or a new route, because the earlier drawing is reused.
TEST_F(GameEventsRecorderTest, KeptDrawingReplayRecordsWarmupThenRaceCanStart) {
    core->Warmup(0);
    core->Go();
    CompleteRoute(*core->CurrentDrawer());
    Frame();
    core->Warmup(0);
    Frame();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3]["event"], "onWarmup");
    EXPECT_EQ(lines[3]["state"], "GS_WARMUP");
    EXPECT_EQ(lines[4]["event"], "onRaceCanStart");
    EXPECT_EQ(lines[4]["state"], "GS_WAIT_FOR_START");
}

TEST_F(GameEventsRecorderTest, OtherControllersRecordWithExtraMembers) {
    // The extra members end up beside the event name at the top level of the line.
    recorder->Record("onLevelCleared", Json{{"coins", 12}});
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "onLevelCleared");
    EXPECT_EQ(lines[0]["coins"], 12);
    EXPECT_EQ(lines[0]["state"], "");
}

}  // namespace
