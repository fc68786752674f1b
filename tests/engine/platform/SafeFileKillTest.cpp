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

// Saves records first, first + 1, ... until killed; writes a byte to `ready` after the first save.
[[noreturn]] void WriteForever(const std::string& path, long first, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Log::SetStderrLevel(LogLevel::None);
    // Bounded, in case the parent never kills this process.
    timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (long counter = first;; ++counter) {
        if (!SafeFile::WriteAtomic(path, Record(counter))) ::_exit(2);
        if (counter == first) {
            (void)!::write(ready, "r", 1);
            ::close(ready);
        }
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
    int advanced = 0;
    int interruptedWrites = 0;

    for (int k = 1; k <= kKills; ++k) {
        long first = k * kStride;
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            WriteForever(path, first, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Kill at a random moment once the writer is in its loop, not while it is starting up.
        char byte = 0;
        bool started = ::read(pipeFds[0], &byte, 1) == 1;
        ::close(pipeFds[0]);
        if (started) ::usleep(delayUs(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "writer failed before its first save at kill " << k;
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own at kill " << k;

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
