#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/TempFolder.h"
#include "game/app/SavedDataController.h"

using namespace lapline;

namespace {
constexpr std::int64_t kCoinStep = 1000003;  // coins = counter × step: past 2^31 quickly

// The record the writer saves as its `counter`-th.
void Fill(SavedData& data, long counter) {
    data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, counter % 1000);
    data.inventory.SetCount(SavedDataTUType::CURRENCY, counter * kCoinStep);
    data.inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, counter ^ 0x5555);
    data.vibrationEnabled = counter % 2 == 0;
    data.audioEnabled = counter % 3 == 0;
}

std::string ExpectedText(long counter) {
    SavedData data;
    Fill(data, counter);
    return PersitantDataUtils::ToJsonText(data);
}

// Saves records first, first + 1, ... through the game's controller until killed; writes a byte
// to `ready` after its first save.
[[noreturn]] void SaveForever(const std::string& folder, long first, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Log::SetStderrLevel(LogLevel::None);
    DataDir::SetOverride(folder);
    Scene scene("writer");
    auto* saved = GameObject::Create("SavedData", &scene)->AddComponent<SavedDataController>();
    SavedData& data = saved->SavedData();
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (long counter = first;; ++counter) {
        Fill(data, counter);
        if (!saved->SaveData()) ::_exit(2);
        if (counter == first) {
            (void)!::write(ready, "r", 1);
            ::close(ready);
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec > 10) ::_exit(3);  // in case the parent never kills it
    }
}
}  // namespace

// Killed at any moment of a save, the game leaves a record file that parses and holds exactly one
// of the records it wrote: the last one of the killed writer, or the one before it.
TEST(SavedDataKill, RecordFileSurvivesSigkillAtRandomMoments) {
    TempFolder dir;
    DataDir::SetOverride(dir.Path());
    {
        SavedData first;
        Fill(first, 0);
        ASSERT_TRUE(PersitantDataUtils::SaveData(SavedDataController::DefaultDataPath, first));
    }
    std::mt19937 rng(4242u);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    constexpr int kKills = 250;
    constexpr long kStride = 1000000;
    int advanced = 0;
    int interrupted = 0;

    for (int k = 1; k <= kKills; ++k) {
        const long first = k * kStride;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveForever(dir.Path(), first, fds[1]);
        }
        ::close(fds[1]);
        char byte = 0;
        const bool started = ::read(fds[0], &byte, 1) == 1;
        ::close(fds[0]);
        if (started) ::usleep(delayUs(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "writer failed before its first save at kill " << k;
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own at kill " << k;
        interrupted += dir.Entries().size() > 1;

        std::unique_ptr<SavedData> loaded;
        LogCapture logs;
        ASSERT_TRUE(PersitantDataUtils::LoadData(SavedDataController::DefaultDataPath, loaded)) << "kill " << k;
        ASSERT_EQ(logs.Count(LogLevel::Error), 0) << "kill " << k;
        const std::int64_t coins = loaded->inventory.GetCount(SavedDataTUType::CURRENCY);
        ASSERT_EQ(coins % kCoinStep, 0) << "kill " << k;
        const long counter = static_cast<long>(coins / kCoinStep);
        ASSERT_TRUE(counter >= first && counter < first + kStride) << "kill " << k << ": record " << counter;
        ASSERT_EQ(PersitantDataUtils::ToJsonText(*loaded), ExpectedText(counter)) << "kill " << k;
        std::string text;
        ASSERT_TRUE(SafeFile::ReadAll(dir / "player.json", text));
        ASSERT_EQ(text, ExpectedText(counter)) << "kill " << k;
        advanced += counter > first;
    }
    DataDir::SetOverride("");
    RecordProperty("kills_after_several_saves", advanced);
    RecordProperty("kills_inside_a_save", interrupted);
    EXPECT_GT(advanced, 0) << "no kill landed after more than one save";
    EXPECT_GT(interrupted, 0) << "no kill landed inside a save";
}
