#include <gtest/gtest.h>

#include <sys/wait.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/KilledWriter.h"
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
        // The writer saves through the game's controller, in a scene of its own.
        const KilledWriter writer = KillWriterAfter(first, delayUs(rng), [&dir] {
            DataDir::SetOverride(dir.Path());
            static Scene scene("writer");
            auto* saved = GameObject::Create("SavedData", &scene)->AddComponent<SavedDataController>();
            return [saved](long counter) {
                Fill(saved->SavedData(), counter);
                return saved->SaveData() && SafeFile::Flush();  // each record on disk before the next
            };
        });
        ASSERT_TRUE(writer.started) << "writer failed before its first save at kill " << k;
        ASSERT_TRUE(WIFSIGNALED(writer.status)) << "writer ended on its own at kill " << k;
        interrupted += dir.Entries().size() > 1;

        std::unique_ptr<SavedData> loaded;
        LogCapture logs;
        ASSERT_EQ(PersitantDataUtils::LoadData(SavedDataController::DefaultDataPath, loaded), PersitantDataUtils::LoadResult::Loaded) << "kill " << k;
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
