#include <gtest/gtest.h>

#include <sys/wait.h>

#include <random>

#include <nlohmann/json.hpp>

#include "KilledWriter.h"
#include "TempFolder.h"
#include "engine/platform/SafeFile.h"

namespace lapline {
namespace {

// A record of several KB whose padding is derived from its counter, so a record can be checked
// to be one that was really written, whole.
std::string Record(long counter) {
    nlohmann::json j;
    j["counter"] = counter;
    j["padding"] = std::string(4096 + counter % 4096, static_cast<char>('a' + counter % 26));
    return j.dump();
}

bool IsWholeRecord(const nlohmann::json& j, long& counter) {
    if (!j.is_object() || !j.contains("counter") || !j["counter"].is_number_integer()) return false;
    counter = j["counter"].get<long>();
    return j.dump() == Record(counter);
}

// A process killed at any moment of a save leaves the previous or the new record, never a
// truncated or mixed file; the temporaries it leaves are cleaned by the next successful save.
TEST(SafeFileKill, RecordSurvivesSigkillAtRandomMoments) {
    TempFolder dir;
    std::string path = dir / "record.json";
    ASSERT_TRUE(SafeFile::WriteAtomic(path, Record(0)));
    std::mt19937 rng(20240611u);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    constexpr int kKills = 400;
    constexpr long kStride = 1000000;
    int advanced = 0;
    int interruptedWrites = 0;

    for (int k = 1; k <= kKills; ++k) {
        const long first = k * kStride;
        const KilledWriter writer = KillWriterAfter(first, delayUs(rng), [&path] {
            return [&path](long counter) { return SafeFile::WriteAtomic(path, Record(counter)); };
        });
        ASSERT_TRUE(writer.started) << "writer failed before its first save at kill " << k;
        ASSERT_TRUE(WIFSIGNALED(writer.status)) << "writer ended on its own at kill " << k;

        std::string text;
        ASSERT_TRUE(SafeFile::ReadAll(path, text)) << "kill " << k;
        auto j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "kill " << k << ": not JSON, " << text.size() << " bytes";
        long counter = -1;
        ASSERT_TRUE(IsWholeRecord(j, counter)) << "kill " << k << ": not a written record";
        // A record of this writer (it completed at least one save), never an older one.
        ASSERT_TRUE(counter >= first && counter < first + kStride) << "kill " << k << ": " << counter;
        advanced += counter > first;
        interruptedWrites += dir.Entries().size() > 1;
    }
    // The kills must have landed inside saves and after several of them for the test to mean anything.
    EXPECT_GT(advanced, 0) << "interrupted saves: " << interruptedWrites;
    EXPECT_GT(interruptedWrites, 0) << "kills after more than one save: " << advanced;

    ASSERT_TRUE(SafeFile::WriteAtomic(path, Record(1)));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"record.json"});
}

}  // namespace
}  // namespace lapline
