#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lapline {

// File access for the persistent-data folder. Every file there is replaced whole through
// WriteAtomic, so a crash or power loss leaves either the old or the new content, never a
// truncated mix. JSON-lines logs grow through AppendLine. Failures are logged (with the path and
// the system's reason) and reported by the return value; nothing throws.
class SafeFile {
public:
    // Writes `bytes` to a unique temporary file beside `path`, flushes it to disk, renames it over
    // `path` and flushes the folder. On failure the temporary file is removed and `path` keeps its
    // old content. A successful write also removes temporary files left beside `path` by a process
    // that died mid-write.
    static bool WriteAtomic(const std::string& path, std::string_view bytes);
    // Called with the path after each successful WriteAtomic, on the thread that wrote (the browser
    // build, which writes on its only thread, writes its storage back then); it must not call this
    // class. One hook at a time, null for none.
    using WriteHook = void (*)(const std::string& path);
    static void SetWriteHook(WriteHook hook);

    // Appends `line` and a line break with one write, then flushes to disk. A failed write (a full
    // disk, a file size limit) is rolled back: the file is cut back to its length before the call.
    // Only a crash can leave a torn final line; the next append first terminates such a fragment so
    // that it never merges with a good record. `line` must not contain a line break.
    static bool AppendLine(const std::string& path, std::string_view line);

    // Background writes, for the frame thread: the job, owning a copy of its bytes, goes to one
    // writer thread that performs WriteAtomic and AppendLine jobs in the order they were given, with
    // the same steps, bytes and failure messages as above (`failureNote`, when given, is logged
    // after the failure's own message). A write queued while an earlier write of the same path is
    // still waiting replaces it: the last content wins, written whole. Every other call of this
    // class first waits for the queued jobs it could observe: the reads, Exists and IsRegularFile
    // for jobs on their path; WriteAtomic, AppendLine, Remove and MoveAside for all of them, so
    // that the files change in the order the calls were made. The queue is drained at exit. The
    // browser build has no threads: there these write at once.
    static void WriteAtomicInBackground(const std::string& path, std::string bytes, std::string failureNote = {});
    static void AppendLineInBackground(const std::string& path, std::string_view line);
    // Waits until every queued job is done; false when a job that ended since the previous
    // Flush failed (each failure was logged).
    static bool Flush();

    // Reads the JSON lines of `path` into `out` (replacing its content). An unterminated final
    // line (a torn append) is skipped; so is a line that is not valid JSON, with a warning naming
    // the line. False if the file is missing or cannot be read.
    static bool ReadLines(const std::string& path, std::vector<std::string>& out);

    // What a read found: the file's content, no file, or a failure of the read itself (not a
    // regular file, larger than the bound, refused by the system) that says nothing of the content.
    enum class ReadStatus { Ok, Missing, Failed };

    // The most any read takes in: far above every file this game keeps or authors.
    static constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

    // Reads the whole regular file into `out` (anything else, a device or a pipe, is refused
    // before it is read). A missing file is silent; every other failure is logged with the reason.
    static ReadStatus Read(const std::string& path, std::string& out, std::size_t maxBytes = kMaxReadBytes);

    // Read() as a yes or no: false if the file is missing or cannot be read.
    static bool ReadAll(const std::string& path, std::string& out, std::size_t maxBytes = kMaxReadBytes);

    static bool Exists(const std::string& path);
    static bool IsRegularFile(const std::string& path);

    // Removes the file; true when no file is left at `path` (a missing file counts as removed).
    static bool Remove(const std::string& path);

    // Renames `path` to `path + suffix` without replacing anything already there, and returns the
    // new path; empty (and logged) on failure. Used to keep an unreadable file instead of deleting it.
    static std::string MoveAside(const std::string& path, std::string_view suffix);

    // "<path>.corrupt-YYYYMMDDTHHMMSSZ" (UTC now), with "-2", "-3"... appended while that name is taken.
    static std::string CorruptName(const std::string& path);

    // Creates the folder and its missing parents (mkdir -p); true if it exists as a folder afterwards.
    static bool EnsureDirectory(const std::string& path);

    // True for a non-empty relative path with no ".." component: the only names allowed to be
    // joined to the data or content folder, so authored names cannot reach outside it.
    static bool IsSafeRelativePath(std::string_view subPath);
};

}  // namespace lapline
