#include "engine/platform/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace lapline {
namespace {

std::atomic<unsigned> tempCounter{0};

std::string Reason(int err) { return std::strerror(err); }

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes everything, resuming after short writes and signals. Returns 0 or the errno.
int WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int CloseChecked(int fd) { return ::close(fd) == 0 ? 0 : errno; }

// Ends a write to `fd` whose own result is `err`: flushes the file to disk when the write went
// well, then closes it either way. Returns the first failure's errno (0 for none) and names the
// step that failed in `step`.
int FinishWrite(int fd, int err, const char*& step) {
    if (err == 0) {
        step = "fsync";
        err = ::fsync(fd) == 0 ? 0 : errno;
    }
    const int closeErr = CloseChecked(fd);
    if (err == 0 && closeErr != 0) {
        step = "close";
        err = closeErr;
    }
    return err;
}

// Makes a rename or a new entry in `folder` durable. Returns 0 or the errno; file systems that
// cannot sync a folder (EINVAL) count as success.
int SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err == EINVAL ? 0 : err;
}

// A process killed mid-write leaves "<name>.tmp-<pid>-<n>" behind; remove those whose writer is
// gone. Files of live processes (another instance writing right now) are left alone.
void RemoveStaleTemporaries(const std::string& folder, std::string_view prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    pid_t self = ::getpid();
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = name.substr(prefix.size());
        auto dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos) continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dash)) {
            if (c < '0' || c > '9') { digits = false; break; }
            pid = pid * 10 + (c - '0');
            if (pid > 1L << 30) { digits = false; break; }
        }
        if (!digits || pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) {
            std::string stale = folder + "/" + std::string(name);
            if (::unlink(stale.c_str()) == 0) {
                Log::Info("Removed temporary file left by an interrupted write: " + stale);
            }
        }
    }
    ::closedir(dir);
}

SafeFile::WriteHook& WriteHookRef() {
    static SafeFile::WriteHook hook = nullptr;
    return hook;
}

// Every name a write works with, composed by the caller: the writer thread then performs the
// write without allocating (a racing frame's allocations are counted).
struct WriteTarget {
    std::string path;
    std::string folder;
    std::string temp;         // WriteAtomic's temporary file
    std::string stalePrefix;  // the temporaries a dead writer may have left beside `path`

    static WriteTarget ForReplace(const std::string& path) {
        return {path, FolderOf(path),
                path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter.fetch_add(1)),
                BaseName(path) + ".tmp-"};
    }
    static WriteTarget ForAppend(const std::string& path) { return {path, FolderOf(path), {}, {}}; }
};

// The record AppendLine writes for `line`: a line break that ends a torn previous append (written
// only when one is found), the line, its line break.
std::string AppendRecord(std::string_view line) {
    std::string record;
    record.reserve(line.size() + 2);
    record += '\n';
    record.append(line);
    record += '\n';
    return record;
}

bool ReplaceNow(const WriteTarget& t, std::string_view bytes, const std::string& failureNote) {
    const std::string& path = t.path;
    const std::string& temp = t.temp;
    auto fail = [&](const std::string& message) {
        Log::Error(message);
        if (!failureNote.empty()) Log::Error(failureNote);
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("Cannot write " + path + ": cannot create " + temp + ": " + Reason(errno));
    // Keep the permissions of the file being replaced.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    const char* step = "write";
    int err = FinishWrite(fd, WriteFully(fd, bytes.data(), bytes.size()), step);
    if (err == 0) {
        step = "rename";
        err = ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        return fail("Cannot write " + path + ": " + step + " failed: " + Reason(err));
    }
    // The new content is in place; without this the rename itself could be lost on power failure.
    err = SyncFolder(t.folder);
    if (err != 0) return fail("Cannot write " + path + ": fsync of its folder failed: " + Reason(err));
    RemoveStaleTemporaries(t.folder, t.stalePrefix);
    if (WriteHookRef()) WriteHookRef()(path);
    return true;
}

// Appends `record` (from AppendRecord) to the file, its leading line break only after a fragment.
bool AppendNow(const WriteTarget& t, std::string_view record) {
    const std::string& path = t.path;
    bool created = false;
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        created = true;
    } else if (errno == EEXIST) {
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0) {
        Log::Error("Cannot append to " + path + ": " + Reason(errno));
        return false;
    }
    // A previous append torn by a crash left an unterminated fragment: end it first so the new
    // record starts on its own line.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        Log::Error("Cannot append to " + path + ": " + Reason(err));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        Log::Error("Cannot append to " + path + ": it is not a regular file");
        return false;
    }
    bool torn = false;
    if (st.st_size > 0) {
        char last = '\n';
        torn = ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
    }
    if (!torn) record.remove_prefix(1);
    const char* step = "write";
    int err = WriteFully(fd, record.data(), record.size());
    if (err != 0) {
        // A full disk or a size limit took part of the record: cut the file back to what it held,
        // so no torn line is left behind by a process that goes on running.
        if (::ftruncate(fd, st.st_size) != 0)
            Log::Error("Cannot cut " + path + " back after a failed append: " + Reason(errno));
    }
    err = FinishWrite(fd, err, step);
    if (err == 0 && created) {
        step = "fsync of its folder";
        err = SyncFolder(t.folder);
    }
    if (err != 0) {
        Log::Error("Cannot append to " + path + ": " + step + " failed: " + Reason(err));
        return false;
    }
    return true;
}

bool AcceptsReplace(const std::string& path) {
    if (!path.empty()) return true;
    Log::Error("WriteAtomic: empty path");
    return false;
}

bool AcceptsLine(const std::string& path, std::string_view line) {
    if (line.find('\n') == std::string_view::npos) return true;
    Log::Error("Cannot append to " + path + ": the line contains a line break");
    return false;
}

#ifndef __EMSCRIPTEN__
// The one background writer: a FIFO of jobs performed in order by one thread. A job stays at the
// front of the queue while it runs, so that a wait for a path sees it.
class Writer {
public:
    struct Job {
        bool append = false;
        WriteTarget target;
        std::string bytes;
        std::string failureNote;
    };

    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        if (thread_.joinable()) thread_.join();  // the thread drains the queue first
    }

    void Submit(Job job) {
        std::unique_lock lock(mutex_);
        // A replace still waiting (not running) is superseded by a newer one of the same path.
        if (!job.append && jobs_.size() > (running_ ? 1u : 0u)) {
            Job& last = jobs_.back();
            if (!last.append && last.target.path == job.target.path) {
                last.bytes = std::move(job.bytes);
                last.failureNote = std::move(job.failureNote);
                return;
            }
        }
        jobs_.push_back(std::move(job));
        pending_.store(jobs_.size(), std::memory_order_release);
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        lock.unlock();  // the woken thread does not have to wait for this one's lock
        work_.notify_one();
    }

    // Waits until no queued job is on `path` (on any path for null).
    void WaitFor(const std::string* path) {
        if (pending_.load(std::memory_order_acquire) == 0) return;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] {
            for (const Job& job : jobs_)
                if (!path || job.target.path == *path) return false;
            return true;
        });
    }

    bool TakeFailures() {
        std::lock_guard lock(mutex_);
        const bool ok = !failed_;
        failed_ = false;
        return ok;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !jobs_.empty() || stop_; });
            if (jobs_.empty()) return;  // stopping, and everything is written
            running_ = true;
            const Job& job = jobs_.front();  // stays in place: only the back is replaced or added to
            lock.unlock();
            const bool ok = job.append ? AppendNow(job.target, job.bytes) : ReplaceNow(job.target, job.bytes, job.failureNote);
            lock.lock();
            failed_ = failed_ || !ok;
            running_ = false;
            jobs_.pop_front();
            pending_.store(jobs_.size(), std::memory_order_release);
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::atomic<std::size_t> pending_{0};
    bool running_ = false;
    bool failed_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Writer& TheWriter() {
    // The log's state is made first (removing no sink, reading the level), so that it outlives the
    // writer, which may log while it drains at exit.
    static const bool logReady = (Log::RemoveSink(0), Log::StderrLevel() != LogLevel::None);
    (void)logReady;
    static std::unique_ptr<Writer> writer;
    static pid_t owner = 0;
    // A forked child has a copy of the writer but not its thread: it starts its own and leaves the
    // copy (whose jobs are the parent's to write) untouched.
    if (!writer || owner != ::getpid()) {
        (void)writer.release();
        writer = std::make_unique<Writer>();
        owner = ::getpid();
    }
    return *writer;
}

// Set by the first background job: before it there is nothing to wait for.
std::atomic<bool> writerUsed{false};

// Waits for the queued jobs a call on `path` could observe (all of them for null).
void WaitForWrites(const std::string* path) {
    if (writerUsed.load(std::memory_order_acquire)) TheWriter().WaitFor(path);
}
#else
void WaitForWrites(const std::string*) {}
bool backgroundFailed = false;
#endif

}  // namespace

void SafeFile::SetWriteHook(WriteHook hook) { WriteHookRef() = hook; }

bool SafeFile::WriteAtomic(const std::string& path, std::string_view bytes) {
    if (!AcceptsReplace(path)) return false;
    WaitForWrites(nullptr);
    return ReplaceNow(WriteTarget::ForReplace(path), bytes, {});
}

bool SafeFile::AppendLine(const std::string& path, std::string_view line) {
    if (!AcceptsLine(path, line)) return false;
    WaitForWrites(nullptr);
    return AppendNow(WriteTarget::ForAppend(path), AppendRecord(line));
}

void SafeFile::WriteAtomicInBackground(const std::string& path, std::string bytes, std::string failureNote) {
    if (!AcceptsReplace(path)) {
        if (!failureNote.empty()) Log::Error(failureNote);
        return;
    }
#ifdef __EMSCRIPTEN__
    backgroundFailed = !ReplaceNow(WriteTarget::ForReplace(path), bytes, failureNote) || backgroundFailed;
#else
    writerUsed.store(true, std::memory_order_release);
    TheWriter().Submit({false, WriteTarget::ForReplace(path), std::move(bytes), std::move(failureNote)});
#endif
}

void SafeFile::AppendLineInBackground(const std::string& path, std::string_view line) {
    if (!AcceptsLine(path, line)) return;
#ifdef __EMSCRIPTEN__
    backgroundFailed = !AppendNow(WriteTarget::ForAppend(path), AppendRecord(line)) || backgroundFailed;
#else
    writerUsed.store(true, std::memory_order_release);
    TheWriter().Submit({true, WriteTarget::ForAppend(path), AppendRecord(line), {}});
#endif
}

bool SafeFile::Flush() {
#ifdef __EMSCRIPTEN__
    const bool ok = !backgroundFailed;
    backgroundFailed = false;
    return ok;
#else
    if (!writerUsed.load(std::memory_order_acquire)) return true;
    TheWriter().WaitFor(nullptr);
    return TheWriter().TakeFailures();
#endif
}

bool SafeFile::ReadLines(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    std::string text;
    if (!ReadAll(path, text)) return false;
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // torn final append: not a record
        ++lineNumber;
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (!nlohmann::json::accept(line)) {
            Log::Warning("Skipping unreadable line " + std::to_string(lineNumber) + " of " + path);
            continue;
        }
        out.emplace_back(line);
    }
    return true;
}

SafeFile::ReadStatus SafeFile::Read(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    WaitForWrites(&path);
    // Non-blocking, so that opening a pipe without a writer cannot wait; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        Log::Error("Cannot read " + path + ": " + Reason(errno));
        return ReadStatus::Failed;
    }
    auto fail = [&](const std::string& why) {
        ::close(fd);
        out.clear();
        out.shrink_to_fit();
        Log::Error("Cannot read " + path + ": " + why);
        return ReadStatus::Failed;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(Reason(errno));
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return fail(tooLarge);
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return fail(Reason(errno));
        }
        if (n == 0) break;
        // The file may grow while it is read: the bound holds for what is read, not what was stat'ed.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) return fail(tooLarge);
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool SafeFile::ReadAll(const std::string& path, std::string& out, std::size_t maxBytes) {
    return Read(path, out, maxBytes) == ReadStatus::Ok;
}

bool SafeFile::Exists(const std::string& path) {
    WaitForWrites(&path);
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool SafeFile::IsRegularFile(const std::string& path) {
    WaitForWrites(&path);
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SafeFile::Remove(const std::string& path) {
    WaitForWrites(nullptr);
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log::Error("Cannot remove " + path + ": " + Reason(errno));
    return false;
}

std::string SafeFile::MoveAside(const std::string& path, std::string_view suffix) {
    std::string target = path + std::string(suffix);
    if (suffix.empty() || suffix.find('/') != std::string_view::npos) {
        Log::Error("Cannot move " + path + " aside: bad suffix \"" + std::string(suffix) + "\"");
        return {};
    }
    WaitForWrites(nullptr);
    // Never replace what is already there: that would lose the earlier kept file.
#ifdef __EMSCRIPTEN__
    // The browser's file system has no renameat2: the check below stands in (one thread only).
    int err = EINVAL;
#else
    int err = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0
                  ? 0 : errno;
#endif
    if (err == EINVAL || err == ENOSYS) {
        if (Exists(target)) {
            err = EEXIST;
        } else {
            err = ::rename(path.c_str(), target.c_str()) == 0 ? 0 : errno;
        }
    }
    if (err != 0) {
        Log::Error("Cannot move " + path + " aside to " + target + ": " + Reason(err));
        return {};
    }
    SyncFolder(FolderOf(path));
    return target;
}

std::string SafeFile::CorruptName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool SafeFile::EnsureDirectory(const std::string& path) {
    if (path.empty()) {
        Log::Error("EnsureDirectory: empty path");
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        Log::Error("Cannot create folder " + path + ": " + Reason(ENOTDIR));
        return false;
    }
    // Create each missing level from the top, making each new entry durable in its parent.
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;
        if (::mkdir(part.c_str(), 0755) == 0) {
            SyncFolder(FolderOf(part));
        } else if (errno != EEXIST) {
            Log::Error("Cannot create folder " + part + ": " + Reason(errno));
            return false;
        }
    }
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Log::Error("Cannot create folder " + path + ": " + Reason(ENOTDIR));
        return false;
    }
    return true;
}

bool SafeFile::IsSafeRelativePath(std::string_view subPath) {
    if (subPath.empty() || subPath.front() == '/') return false;
    if (subPath.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= subPath.size()) {
        size_t end = subPath.find('/', start);
        if (end == std::string_view::npos) end = subPath.size();
        if (subPath.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace lapline
