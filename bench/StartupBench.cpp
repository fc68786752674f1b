// Start-up of the game in a window: the lapline executable beside this program, run as a player
// starts it (`lapline --window 540x960 --frames 1`, a fresh data folder each time), timed from
// the start of the process to its exit after the first frame is drawn and presented. The exit
// (closing the window and the sound device) is included, so the figure is an upper bound of the
// time to the first picture. Needs a display (DISPLAY, e.g. an Xvfb server); Mesa's llvmpipe
// draws with LP_NUM_THREADS=2 unless the environment says otherwise.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string GameBeside() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "lapline").string();
}

static void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string game = GameBeside();
    const char* display = std::getenv("DISPLAY");
    if (game.empty() || !std::filesystem::exists(game) || !display || !*display) {
        state.SkipWithError("needs the lapline executable beside this program and a DISPLAY");
        return;
    }
    setenv("LP_NUM_THREADS", "2", 0);
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "lapline-startup-bench";
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        std::string dataArg = dataDir.string();
        char* argv[] = {const_cast<char*>(game.c_str()), const_cast<char*>("--window"), const_cast<char*>("540x960"),
                        const_cast<char*>("--frames"), const_cast<char*>("1"), const_cast<char*>("--data-dir"),
                        dataArg.data(), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, game.c_str(), &quiet, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start lapline");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("lapline failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
