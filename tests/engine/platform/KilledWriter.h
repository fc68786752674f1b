#pragma once
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

// How a writer killed by KillWriterAfter ended: whether it completed its first save, and its
// wait status (killed by a signal, or exited on its own after a failed save).
struct KilledWriter {
    bool started = false;
    int status = 0;
};

// Forks a writer that saves records first, first + 1, ... until it is killed: the child calls
// makeSave() once, then the returned save(counter) for each record (exiting with 2 when a save
// fails, and with 3 after ten seconds in case the parent never kills it). The parent waits for
// its first save, lets it go on for `delayUs` microseconds, kills it with SIGKILL and reaps it, so
// the kill lands at a random moment of a later save.
template <class MakeSave>
KilledWriter KillWriterAfter(long first, int delayUs, MakeSave&& makeSave) {
    KilledWriter result;
    int ready[2];
    if (::pipe(ready) != 0) return result;
    // The child gets only this thread: no other may hold a lock (the allocator's, the log's) at
    // the fork, so the background writer is left idle first.
    SafeFile::Flush();
    const pid_t pid = ::fork();
    if (pid < 0) return result;
    if (pid == 0) {
        ::close(ready[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        Log::SetStderrLevel(LogLevel::None);
        auto save = makeSave();
        timespec start{};
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        for (long counter = first;; ++counter) {
            if (!save(counter)) ::_exit(2);
            if (counter == first) {
                (void)!::write(ready[1], "r", 1);
                ::close(ready[1]);
            }
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec - start.tv_sec > 10) ::_exit(3);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    result.started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (result.started) ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(pid, SIGKILL);
    if (::waitpid(pid, &result.status, 0) != pid) result.status = 0;
    return result;
}

}  // namespace lapline
