#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "engine/core/Log.h"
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

[[noreturn]] void WriteForever(const std::string& path, long first) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Log::SetStderrLevel(LogLevel::None);
    // Bounded, in case the parent never kills this process.
    timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (long counter = first;; ++counter) {
        SafeFile::WriteAtomic(path, Record(counter));
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec > 10) ::_exit(3);
    }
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
    long last = 0;
    int advanced = 0;
    int interruptedWrites = 0;

    for (int k = 1; k <= kKills; ++k) {
        long first = k * kStride;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) WriteForever(path, first);
        ::usleep(delayUs(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own at kill " << k;

        std::string text;
        ASSERT_TRUE(SafeFile::ReadAll(path, text)) << "kill " << k;
        auto j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "kill " << k << ": not JSON, " << text.size() << " bytes";
        long counter = -1;
        ASSERT_TRUE(IsWholeRecord(j, counter)) << "kill " << k << ": not a written record";
        // Either this writer completed no save (the previous record stays) or it is one of its own.
        bool previous = counter == last;
        bool own = counter >= first && counter < first + kStride;
        ASSERT_TRUE(previous || own) << "kill " << k << ": counter " << counter;
        advanced += own;
        last = counter;
        interruptedWrites += dir.Entries().size() > 1;
    }
    // The kills must really have landed both between and inside saves for the test to mean anything.
    EXPECT_GT(advanced, kKills / 4) << "interrupted saves: " << interruptedWrites;
    EXPECT_GT(interruptedWrites, 0) << "records advanced: " << advanced;

    ASSERT_TRUE(SafeFile::WriteAtomic(path, Record(1)));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"record.json"});
}

}  // namespace
}  // namespace lapline
