#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"
#include "TempFolder.h"

namespace lapline {
namespace {

void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadOrEmpty(const std::string& path) {
    std::string text;
    SafeFile::ReadAll(path, text);
    return text;
}

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderrLevel(LogLevel::None); }
    void TearDown() override { Log::SetStderrLevel(LogLevel::Error); }
    TempFolder dir;
};

TEST_F(SafeFileTest, WriteAtomicReplacesContentKeepsModeAndLeavesNoTemporary) {
    std::string path = dir / "record.json";
    ASSERT_TRUE(SafeFile::WriteAtomic(path, std::string(10000, 'x')));
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(SafeFile::WriteAtomic(path, "{\"coins\":3}"));
    EXPECT_EQ(ReadOrEmpty(path), "{\"coins\":3}");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre("record.json"));
}

// The write hook (the browser build's write-back to its storage) hears of each completed write,
// after the new content is in place, and of no failed one.
std::vector<std::pair<std::string, std::string>> hookCalls;

TEST_F(SafeFileTest, WriteHookHearsOfCompletedWritesOnly) {
    hookCalls.clear();
    SafeFile::SetWriteHook([](const std::string& path) { hookCalls.emplace_back(path, ReadOrEmpty(path)); });
    const std::string path = dir / "record.json";
    EXPECT_TRUE(SafeFile::WriteAtomic(path, "one"));
    EXPECT_FALSE(SafeFile::WriteAtomic(dir / "missing/record.json", "two"));
    EXPECT_TRUE(SafeFile::AppendLine(dir / "log.jsonl", "{}"));
    SafeFile::SetWriteHook(nullptr);
    EXPECT_TRUE(SafeFile::WriteAtomic(path, "three"));
    EXPECT_THAT(hookCalls, ::testing::ElementsAre(std::make_pair(path, std::string("one"))));
}

// Each case prepares the folder and returns the target to write; the write must fail, name the
// target in the error, and leave every file of the folder exactly as it was.
struct WriteFailureCase {
    const char* name;
    std::function<std::string(const TempFolder&)> prepare;
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class WriteAtomicFailure : public SafeFileTest,
                           public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteAtomicFailure, ReturnsFalseLogsAndLeavesTheFolderUntouched) {
    WriteRaw(dir / "old.json", "old content");
    std::string target = GetParam().prepare(dir);
    auto before = dir.Entries();
    LogCapture log;

    EXPECT_FALSE(SafeFile::WriteAtomic(target, "new content"));

    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(target)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(dir.Entries(), before);
    EXPECT_EQ(ReadOrEmpty(dir / "old.json"), "old content");
}

INSTANTIATE_TEST_SUITE_P(
    SafeFile, WriteAtomicFailure,
    ::testing::Values(
        WriteFailureCase{"ParentIsARegularFile",
                         [](const TempFolder& d) {
                             WriteRaw(d / "plain", "x");
                             return d / "plain/record.json";
                         }},
        WriteFailureCase{"ParentFolderMissing",
                         [](const TempFolder& d) { return d / "missing/record.json"; }},
        // The temporary file is written, then the rename fails: it must be cleaned up.
        WriteFailureCase{"TargetIsANonEmptyFolder",
                         [](const TempFolder& d) {
                             std::filesystem::create_directory(d / "target");
                             WriteRaw(d / "target/inside", "keep");
                             return d / "target";
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeFileTest, WriteAtomicThatRunsOutOfSpaceKeepsTheOldFile) {
    std::string path = dir / "record.json";
    WriteRaw(path, "old record");
    // The file-size limit makes write() fail part-way, like a full disk. Done in a child so the
    // limit cannot affect the test program's own output.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, RLIM_INFINITY};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        bool ok = SafeFile::WriteAtomic(path, std::string(64 * 1024, 'n'));
        ::_exit(!ok && log.Contains(path) && log.Contains(std::strerror(EFBIG)) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "write did not fail with a logged reason";
    EXPECT_EQ(ReadOrEmpty(path), "old record");
    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre("record.json"));
}

TEST_F(SafeFileTest, AppendLineKeepsRecordsAndReadLinesSkipsATornTail) {
    std::string path = dir / "analytics.jsonl";
    ASSERT_TRUE(SafeFile::AppendLine(path, R"({"n":1})"));
    ASSERT_TRUE(SafeFile::AppendLine(path, R"({"n":2})"));
    EXPECT_EQ(ReadOrEmpty(path), "{\"n\":1}\n{\"n\":2}\n");

    // A crash in the middle of an append leaves an unterminated fragment.
    std::ofstream(path, std::ios::app) << R"({"n":3,"pad)";
    std::vector<std::string> lines;
    ASSERT_TRUE(SafeFile::ReadLines(path, lines));
    EXPECT_THAT(lines, ::testing::ElementsAre(R"({"n":1})", R"({"n":2})"));

    // The next append must not glue its record onto the fragment.
    LogCapture log;
    ASSERT_TRUE(SafeFile::AppendLine(path, R"({"n":4})"));
    ASSERT_TRUE(SafeFile::ReadLines(path, lines));
    EXPECT_THAT(lines, ::testing::ElementsAre(R"({"n":1})", R"({"n":2})", R"({"n":4})"));
    EXPECT_TRUE(log.Contains("line 3 of " + path));
}

TEST_F(SafeFileTest, AppendLineRefusesALineBreakAndReadLinesReportsAMissingFile) {
    std::string path = dir / "log.jsonl";
    LogCapture log;
    EXPECT_FALSE(SafeFile::AppendLine(path, "{\"a\":1}\n{\"b\":2}"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(SafeFile::Exists(path));
    std::vector<std::string> lines{"stale"};
    EXPECT_FALSE(SafeFile::ReadLines(path, lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(SafeFileTest, ReadAllTellsMissingFromUnreadable) {
    std::string out = "stale";
    LogCapture log;
    EXPECT_FALSE(SafeFile::ReadAll(dir / "missing.json", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FALSE(SafeFile::Exists(dir / "missing.json"));

    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(SafeFile::ReadAll(dir / "folder", out));
    EXPECT_TRUE(log.Contains(dir / "folder"));
    EXPECT_TRUE(SafeFile::Exists(dir / "folder"));
    EXPECT_FALSE(SafeFile::IsRegularFile(dir / "folder"));
}

// A full disk (here the file-size limit, which makes write() stop part-way and then fail) takes
// part of an appended record: the file is cut back, so the process that goes on leaves no torn line.
TEST_F(SafeFileTest, AppendLineThatRunsOutOfSpaceLeavesNoTornLine) {
    const std::string path = dir / "analytics.jsonl";
    const std::string first = R"({"n":1})";
    ASSERT_TRUE(SafeFile::AppendLine(path, first));
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        const bool failed = !SafeFile::AppendLine(path, "{\"pad\":\"" + std::string(4096, 'x') + "\"}");
        // A record that fits still goes in after the failure.
        const bool next = SafeFile::AppendLine(path, R"({"n":2})");
        ::_exit(failed && next && log.Contains(std::strerror(EFBIG)) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the oversized append did not fail with a logged reason";
    EXPECT_EQ(ReadOrEmpty(path), first + "\n{\"n\":2}\n") << "the partial record was rolled back";
}

// Reads take regular files only, and only up to a bound: a device or a pipe is refused before
// anything is read (it could be endless or block), a file above the bound with a clear error.
TEST_F(SafeFileTest, ReadsRefuseWhatIsNotARegularFileAndAreBounded) {
    LogCapture log;
    std::string out = "stale";
    EXPECT_EQ(SafeFile::Read("/dev/zero", out), SafeFile::ReadStatus::Failed);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Contains("Cannot read /dev/zero: it is not a regular file"));

    const std::string pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_EQ(SafeFile::Read(pipe, out), SafeFile::ReadStatus::Failed) << "refused without waiting for a writer";

    const std::string big = dir / "big.json";
    WriteRaw(big, std::string(1000, 'b'));
    EXPECT_EQ(SafeFile::Read(big, out, 999), SafeFile::ReadStatus::Failed);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Contains("Cannot read " + big + ": it is larger than 999 bytes"));
    EXPECT_EQ(SafeFile::Read(big, out, 1000), SafeFile::ReadStatus::Ok);
    EXPECT_EQ(out.size(), 1000u);
    EXPECT_EQ(SafeFile::Read(dir / "none", out), SafeFile::ReadStatus::Missing);
}

TEST_F(SafeFileTest, CorruptNameIsTimestampedAndUnique) {
    std::string path = dir / "prefs.json";
    std::string first = SafeFile::CorruptName(path);
    EXPECT_THAT(first, ::testing::MatchesRegex(".*/prefs\\.json\\.corrupt-[0-9]{8}T[0-9]{6}Z"));
    WriteRaw(first, "a");
    std::string second = SafeFile::CorruptName(path);
    // Both are taken within the same second (or the stamp moved on and is free anyway).
    EXPECT_NE(second, first);
    EXPECT_FALSE(SafeFile::Exists(second));
    if (second.rfind(first, 0) == 0) {
        EXPECT_EQ(second, first + "-2");
    }
}

TEST_F(SafeFileTest, MoveAsideKeepsTheFileAndNeverReplacesAnother) {
    std::string path = dir / "record.json";
    WriteRaw(path, "broken{");
    std::string kept = SafeFile::MoveAside(path, ".corrupt-1");
    EXPECT_EQ(kept, path + ".corrupt-1");
    EXPECT_FALSE(SafeFile::Exists(path));
    EXPECT_EQ(ReadOrEmpty(kept), "broken{");

    WriteRaw(path, "second");
    LogCapture log;
    EXPECT_EQ(SafeFile::MoveAside(path, ".corrupt-1"), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadOrEmpty(path), "second");
    EXPECT_EQ(ReadOrEmpty(kept), "broken{");
    EXPECT_EQ(SafeFile::MoveAside(dir / "missing", ".x"), "");
}

TEST_F(SafeFileTest, RemoveAndEnsureDirectory) {
    std::string path = dir / "record.json";
    WriteRaw(path, "x");
    EXPECT_TRUE(SafeFile::Remove(path));
    EXPECT_FALSE(SafeFile::Exists(path));
    EXPECT_TRUE(SafeFile::Remove(path));

    EXPECT_TRUE(SafeFile::EnsureDirectory(dir / "a/b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(SafeFile::EnsureDirectory(dir / "a/b"));
    WriteRaw(dir / "file", "x");
    LogCapture log;
    EXPECT_FALSE(SafeFile::EnsureDirectory(dir / "file/sub"));
    EXPECT_FALSE(SafeFile::EnsureDirectory(dir / "file"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Background jobs are done in the order given, and every read sees what was queued before it.
TEST_F(SafeFileTest, BackgroundWritesKeepTheirOrderAndReadsSeeThem) {
    const std::string record = dir / "record.json";
    const std::string log = dir / "log.jsonl";
    for (int i = 0; i < 50; ++i) {
        SafeFile::AppendLineInBackground(log, "{\"n\":" + std::to_string(i) + "}");
        SafeFile::WriteAtomicInBackground(record, "record " + std::to_string(i));
        ASSERT_EQ(ReadOrEmpty(record), "record " + std::to_string(i));
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(SafeFile::ReadLines(log, lines));
    ASSERT_EQ(lines.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(lines[i], "{\"n\":" + std::to_string(i) + "}");

    // A torn tail left by a crash is ended before the next queued record, as a direct append does.
    std::ofstream(log, std::ios::binary | std::ios::app) << "{\"torn\"";
    SafeFile::AppendLineInBackground(log, R"({"n":50})");
    // A direct write comes after everything queued before it.
    SafeFile::WriteAtomicInBackground(record, "queued");
    ASSERT_TRUE(SafeFile::WriteAtomic(record, "direct"));
    EXPECT_TRUE(SafeFile::Flush());
    EXPECT_EQ(dir.Read("record.json"), "direct");
    ASSERT_TRUE(SafeFile::ReadLines(log, lines));
    EXPECT_EQ(lines.back(), R"({"n":50})");
    EXPECT_EQ(lines.size(), 51u) << "the 50 records and the new one; the ended fragment is skipped";
    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre("log.jsonl", "record.json"));
}

// Writes of one path queued faster than the disk takes them: the last content wins, written whole.
TEST_F(SafeFileTest, QueuedWritesOfOnePathEndWithTheLastContent) {
    const std::string record = dir / "record.json";
    for (int i = 0; i < 2000; ++i) SafeFile::WriteAtomicInBackground(record, std::string(4096, 'a' + i % 26) + std::to_string(i));
    EXPECT_TRUE(SafeFile::Flush());
    EXPECT_EQ(dir.Read("record.json"), std::string(4096, 'a' + 1999 % 26) + "1999");
    EXPECT_THAT(dir.Entries(), ::testing::ElementsAre("record.json"));
}

// A background failure is logged as a direct one is (with its note), and Flush reports it once.
TEST_F(SafeFileTest, BackgroundFailuresAreLoggedAndReportedByFlush) {
    LogCapture log;
    const std::string target = dir / "missing/record.json";
    SafeFile::WriteAtomicInBackground(target, "lost", "Saving record.json failed; the data in memory is kept");
    SafeFile::AppendLineInBackground(dir / "missing/log.jsonl", "{}");
    EXPECT_FALSE(SafeFile::Flush());
    EXPECT_TRUE(SafeFile::Flush()) << "each failure is reported once";
    ASSERT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_THAT(log.Lines()[0].text, ::testing::StartsWith("Cannot write " + target + ": cannot create "));
    EXPECT_EQ(log.Lines()[1].text, "Saving record.json failed; the data in memory is kept");
    EXPECT_THAT(log.Lines()[2].text, ::testing::StartsWith("Cannot append to " + dir / "missing/log.jsonl: "));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

// What the game queues in its last frames is on disk when the process has ended.
TEST_F(SafeFileTest, QueuedWritesAreOnDiskAtExit) {
    const std::string record = dir / "record.json";
    const std::string log = dir / "log.jsonl";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (int i = 0; i < 20; ++i) SafeFile::AppendLineInBackground(log, "{\"n\":" + std::to_string(i) + "}");
        SafeFile::WriteAtomicInBackground(record, "last");
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.Read("record.json"), "last");
    std::vector<std::string> lines;
    ASSERT_TRUE(SafeFile::ReadLines(log, lines));
    EXPECT_EQ(lines.size(), 20u);
}

TEST(SafeFilePaths, OnlyRelativePathsWithoutParentStepsAreSafe) {
    struct Case { const char* path; bool safe; };
    for (const Case& c : std::initializer_list<Case>{
             {"prefs.json", true},
             {"saves/record.json", true},
             {"./a..b/..c", true},
             {"", false},
             {"/etc/passwd", false},
             {"..", false},
             {"../prefs.json", false},
             {"saves/../../x", false},
             {"saves/..", false},
         }) {
        EXPECT_EQ(SafeFile::IsSafeRelativePath(c.path), c.safe) << c.path;
    }
}

}  // namespace
}  // namespace lapline
