/*
 * Turns a range of levels, a list of playing styles and a number of seeds into a flat list of
 * jobs, and runs each job as a child process in a folder of its own. Worker threads claim jobs
 * from a shared counter, and each event log is boiled down to one Game stored under its job's
 * index. After all threads have joined, the games are cut back into runs of equal length, one per
 * level and style, and averaged into rows. The rows feed the printed table, the CSV and the plot
 * alike. That cut rests on the order in which the jobs were listed, so the two loops over levels
 * and styles must stay in step.
 */
#include "apps/lapline-tools/Balance.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/assets/JsonFields.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"
#include "game/app/SavedData.h"
#include "game/app/SavedDataController.h"
#include "toolkit/persistence/PersitantDataUtils.h"

// POSIX leaves the declaration of environ to the program. It is handed to posix_spawn so that
// children inherit this tool's environment.
extern char** environ;

namespace lapline {
namespace {

// The whole text must be one decimal number: from_chars stops at the first character it cannot
// use, so "4x" fails on p != end, and an empty text or one out of range fails on ec. A leading
// minus is accepted, so callers check the range themselves.
bool ParseInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Optional(const std::optional<double>& v, int decimals) { return v ? Fixed(*v, decimals) : ""; }

// The game executable beside this tool.
std::string SiblingLapline() {
    // When the link cannot be read, the bare name is returned; neither access nor posix_spawn
    // searches PATH, so it then means a file in the current folder.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "lapline";
    return (self.parent_path() / "lapline").string();
}

// Runs `argv` without a shell, its output into `log`; the exit status, or -1 when it could not start.
int Run(const std::vector<std::string>& argv, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With an empty standard input the child cannot wait for the terminal or take input meant for
    // this tool.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added, so this has to follow the opening of the log:
    // standard error then shares the log's file offset and the two streams do not overwrite each
    // other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> args;
    // The pointers refer to the strings of `argv`, which outlive the call. The cast is there only
    // because posix_spawn takes char* const[].
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno; there is no child to wait for
    // in that case.
    if (rc != 0) return -1;
    int status = 0;
    // A signal delivered to this process can interrupt the wait, which is then taken up again;
    // otherwise the child would be left unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child ended by a signal gives 128 plus the signal number, as shells do: 11 (SIGSEGV)
    // becomes 139, which cannot be mistaken for a normal exit with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The seed of a level's n-th game: the same for every style, different from level to level (a seed
// draws the first level's sections, so levels of one table entry would otherwise play alike), and
// mixed (SplitMix64) so that neighbouring games do not draw alike: the level generator's first
// draws follow small consecutive seeds closely.
std::uint64_t SeedOf(int level, int n) {
    // Level 3, game 2 starts from 3002 before the constant is added. With n from 1 to 1000 no two
    // pairs of level and game share a start value. The arithmetic is unsigned, so overflow simply
    // wraps.
    std::uint64_t z = static_cast<std::uint64_t>(level) * 1000u + static_cast<std::uint64_t>(n) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    // Keeps 31 bits, so the seed also fits a signed 32-bit integer without turning negative.
    return (z ^ (z >> 31)) & 0x7fffffffu;
}

// One game to run. Its index in the job list is also the index of its result and the number in its
// folder's name.
struct Job {
    int level = 0;
    std::string style;
    std::uint64_t seed = 1;
};

}  // namespace

// Options come strictly in pairs of name and value, and a later option overrides an earlier one of
// the same name. On failure `out` may already hold the options read so far, so it should be used
// only when true is returned.
bool Balance::Parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) {
            error = a.starts_with("--") ? a + " needs a value" : "unexpected argument \"" + a + "\"";
            return false;
        }
        const std::string& v = args[++i];
        long long n = 0;
        if (a == "--levels") {
            const auto dash = v.find('-');
            long long lo = 0, hi = 0;
            // "3-7" splits at the first dash into 3 and 7, while "5" sets both ends to 5. "-3" has
            // its dash at position 0, leaving an empty left part that ParseInt refuses.
            const bool ok = dash == std::string::npos ? ParseInt(v, lo) && (hi = lo, true)
                                                      : ParseInt(v.substr(0, dash), lo) && ParseInt(v.substr(dash + 1), hi);
            if (!ok || lo < 0 || hi < lo || hi > 100000) {
                error = "--levels takes A-B (level indices from 0, A <= B) or one index, not \"" + v + "\"";
                return false;
            }
            out.firstLevel = static_cast<int>(lo);
            out.lastLevel = static_cast<int>(hi);
        } else if (a == "--seeds" || a == "--jobs") {
            // Zero is allowed for --jobs alone, where it stands for one process per core. At least
            // one seed is needed, so every row has a game to count.
            if (!ParseInt(v, n) || n < (a == "--jobs" ? 0 : 1) || n > 10000) {
                error = a + " takes a whole number" + (a == "--jobs" ? "" : " from 1") + ", not \"" + v + "\"";
                return false;
            }
            (a == "--seeds" ? out.seeds : out.jobs) = static_cast<int>(n);
        } else if (a == "--frames") {
            if (!ParseInt(v, n) || n < 60) {
                error = "--frames takes a number of frames from 60, not \"" + v + "\"";
                return false;
            }
            out.frames = n;
        } else if (a == "--styles") {
            // The given list replaces the default styles instead of adding to them.
            out.styles.clear();
            std::stringstream in(v);
            for (std::string s; std::getline(in, s, ',');) {
                if (s != "careful" && s != "greedy" && s != "careless") {
                    error = "--styles takes careful, greedy and careless separated by commas, not \"" + s + "\"";
                    return false;
                }
                // A repeated style keeps its first place and is dropped after that; twice in the
                // list, it would be played twice and its rows counted twice in each summary line.
                if (std::find(out.styles.begin(), out.styles.end(), s) == out.styles.end()) out.styles.push_back(s);
            }
            // Only an empty value gets here, since each item read is either refused or leaves the
            // list non-empty.
            if (out.styles.empty()) {
                error = "--styles names no style";
                return false;
            }
        } else if (a == "--csv") {
            out.csv = v;
        } else if (a == "--plot") {
            out.plot = v;
        } else if (a == "--lapline") {
            out.lapline = v;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

// A small state machine over the log: everything before the first onGameStarted is skipped, then
// laps, place and result are gathered. A log without a start or a result gives a Game with
// `played` false, which Main reports as a failure.
Balance::Game Balance::ReadGame(const std::vector<std::string>& lines) {
    Game game;
    bool started = false;
    double startedAt = 0.0;
    for (const std::string& text : lines) {
        if (text.empty()) continue;
        // With exceptions turned off a malformed line, such as one cut short when the run ended,
        // parses to a discarded value, which is not an object and is skipped.
        const Json line = Json::parse(text, nullptr, false);
        if (!line.is_object()) continue;
        const std::string event = line.value("event", "");
        const double time = line.value("time", 0.0);
        if (!started) {
            if (event == "onGameStarted") {
                started = true;
                startedAt = time;
            }
            continue;
        }
        const bool player = line.value("player", false);
        if (event == "lap" && player) game.laps.push_back(line.value("lap_s", 0.0));
        else if (event == "finish" && player) game.place = line.value("place", -1);
        else if (event == "onGameWon" || event == "onGameOver") {
            game.played = true;
            game.won = event == "onGameWon";
            game.crashed = !game.won;
            // Times count from the press of play: a start at 12.5 and a result at 80.0 give 67.5
            // seconds.
            game.levelSeconds = time - startedAt;
        } else if (event == "onWarmup" && game.played) {
            // Reading goes on after the result, so a lap or finish logged just behind it still
            // counts. Only a warm-up that follows a result ends the game; the one before the start
            // is skipped above.
            break;  // the next game
        }
    }
    // The player's finish may be logged in a game that is then not won; clearing the place keeps
    // it meaningful for wins only.
    if (!game.won) game.place = -1;
    return game;
}

// Games without a result raise `games` but neither wins nor crashes, so those two need not add up
// to the total. Laps count from every game, lost ones included, whereas place and level time come
// from wins alone.
Balance::Row Balance::Summarize(int level, const std::string& style, const std::vector<Game>& games) {
    Row row;
    row.level = level;
    row.style = style;
    double places = 0.0, seconds = 0.0, laps = 0.0;
    int lapCount = 0;
    for (const Game& g : games) {
        ++row.games;
        if (g.crashed) ++row.crashes;
        for (double lap : g.laps) {
            laps += lap;
            ++lapCount;
        }
        if (!g.won) continue;
        ++row.wins;
        if (g.place == 1) ++row.firstPlaces;
        places += g.place;
        seconds += g.levelSeconds;
    }
    // A mean with nothing to average stays unset, which avoids dividing by zero and lets the
    // output tell "no data" from 0.
    if (row.wins > 0) {
        row.meanPlace = places / row.wins;
        row.meanLevelSeconds = seconds / row.wins;
    }
    if (lapCount > 0) row.meanLapSeconds = laps / lapCount;
    return row;
}

// Unset means become empty fields, so the number of columns is constant: four crashes at level 1
// without a finished lap give "1,careful,4,0,0,4,,,".
std::string Balance::Csv(const std::vector<Row>& rows) {
    std::string out = "level,style,games,wins,first_places,crashes,mean_place,mean_level_s,mean_lap_s\n";
    for (const Row& r : rows) {
        out += std::to_string(r.level) + "," + r.style + "," + std::to_string(r.games) + "," + std::to_string(r.wins) +
               "," + std::to_string(r.firstPlaces) + "," + std::to_string(r.crashes) + "," + Optional(r.meanPlace, 3) +
               "," + Optional(r.meanLevelSeconds, 2) + "," + Optional(r.meanLapSeconds, 2) + "\n";
    }
    return out;
}

std::string Balance::Table(const std::vector<Row>& rows, const std::vector<std::string>& styles) {
    // Aligns to the right; a text wider than its column is kept whole and pushes the rest of the
    // line along.
    auto pad = [](std::string s, std::size_t width) {
        if (s.size() < width) s.insert(0, width - s.size(), ' ');
        return s;
    };
    std::string out = "level  style     games  wins  first  crashes  place  level_s  lap_s\n";
    for (const Row& r : rows) {
        std::string style = r.style;
        style.resize(9, ' ');
        out += pad(std::to_string(r.level), 5) + "  " + style + pad(std::to_string(r.games), 6) +
               pad(std::to_string(r.wins), 6) + pad(std::to_string(r.firstPlaces), 7) + pad(std::to_string(r.crashes), 9) +
               pad(r.meanPlace ? Fixed(*r.meanPlace, 2) : "-", 7) + pad(r.meanLevelSeconds ? Fixed(*r.meanLevelSeconds, 1) : "-", 9) +
               pad(r.meanLapSeconds ? Fixed(*r.meanLapSeconds, 1) : "-", 7) + "\n";
    }
    // The summary: per style, over blocks of ten levels and overall.
    if (rows.empty()) return out;
    int lo = rows.front().level, hi = rows.front().level;
    for (const Row& r : rows) {
        lo = std::min(lo, r.level);
        hi = std::max(hi, r.level);
    }
    std::vector<std::pair<int, int>> blocks;
    // Blocks start at the lowest level present, not at multiples of ten. Levels 0 to 24 give 0-9,
    // 10-19 and 20-24, followed by 0-24 as the overall line; a single block already is the whole
    // range and gets no second line.
    for (int a = lo; a <= hi; a += 10) blocks.emplace_back(a, std::min(hi, a + 9));
    if (blocks.size() > 1) blocks.emplace_back(lo, hi);
    out += "\nsummary  style     levels   games  win%  first%  crash%  level_s(won)  lap_s\n";
    for (const std::string& style : styles) {
        for (const auto& [a, b] : blocks) {
            int games = 0, wins = 0, first = 0, crashes = 0;
            double seconds = 0.0, lapSum = 0.0;
            int lapRows = 0;
            for (const Row& r : rows) {
                if (r.style != style || r.level < a || r.level > b) continue;
                games += r.games;
                wins += r.wins;
                first += r.firstPlaces;
                crashes += r.crashes;
                // Multiplying by the wins restores the row's sum, so the block's mean weighs each
                // won game equally: 60 s over 1 win and 70 s over 3 give 270 / 4 = 67.5 s.
                if (r.meanLevelSeconds) seconds += *r.meanLevelSeconds * r.wins;
                if (r.meanLapSeconds) {
                    // A row does not keep its number of laps, so here each row with laps has the
                    // same weight, however many laps it covers.
                    lapSum += *r.meanLapSeconds;
                    ++lapRows;
                }
            }
            // Skips blocks in which the style has no rows, and keeps the percentages below from
            // dividing by zero.
            if (games == 0) continue;
            std::string name = style;
            name.resize(9, ' ');
            auto pct = [games](int n) { return Fixed(100.0 * n / games, 0); };
            out += "         " + name + pad(std::to_string(a) + "-" + std::to_string(b), 7) + pad(std::to_string(games), 8) +
                   pad(pct(wins), 6) + pad(pct(first), 8) + pad(pct(crashes), 8) +
                   pad(wins ? Fixed(seconds / wins, 1) : "-", 14) + pad(lapRows ? Fixed(lapSum / lapRows, 1) : "-", 7) +
                   "\n";
        }
    }
    return out;
}

namespace {

// The gnuplot script: win rate (top) and mean place of the games won (bottom) per level, one
// line per style.
std::string PlotScript(const std::string& png, const std::vector<std::pair<std::string, std::string>>& dataFiles, int firstLevel,
                       int lastLevel) {
    // Inside gnuplot's single quotes a quote is written twice and backslashes stay literal, so
    // paths pass through unchanged.
    auto quoted = [](const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
        return q + "'";
    };
    auto colour = [](const std::string& style) {
        return style == "careful" ? "#1e6fe8" : style == "greedy" ? "#e8811e" : "#d8262a";
    };
    std::string s;
    s += "set terminal pngcairo size 1200,900 font 'DejaVu Sans,11'\n";
    s += "set output " + quoted(png) + "\n";
    s += "set datafile separator ','\n";
    s += "set multiplot layout 2,1 title 'Lapline balance: levels " + std::to_string(firstLevel) + "-" +
         std::to_string(lastLevel) + " by style of the built-in player'\n";
    const int span = lastLevel - firstLevel;
    // Half a level of margin on both sides keeps the end points off the frame and gives a single
    // level a range of non-zero width. For levels 0 to 9 gnuplot evaluates the text to -0.5 and
    // 9.5.
    s += "set grid\nset key outside right\nset xrange [" + std::to_string(firstLevel) + "-0.5:" +
         std::to_string(lastLevel) + "+0.5]\nset xtics " + std::to_string(span > 20 ? 5 : 1) + "\nset mxtics " +
         std::to_string(span > 20 ? 5 : 1) + "\n";
    // `column` picks from the data files Main writes: 2 is the win percentage, 3 the mean place.
    // The third field is empty for a level without wins, so no place is plotted there.
    auto plot = [&](const std::string& column) {
        std::string p = "plot ";
        int k = 0;
        for (const auto& [style, file] : dataFiles) {
            if (k) p += ", ";
            p += quoted(file) + " using 1:" + column + " with linespoints lw 2 pt 7 ps 0.8 lc rgb '" +
                 colour(style) + "' title " + quoted(style);
            ++k;
        }
        return p + "\n";
    };
    s += "set title 'Win rate (finished the laps)'\nset ylabel 'wins %'\nset yrange [-5:105]\nunset xlabel\n";
    s += plot("2");
    // The range runs from high to low, which turns the axis over and puts first place at the top.
    s += "set title 'Mean place when won (1 = first)'\nset ylabel 'place'\nset yrange [5.5:0.5]\nset ytics 1\n"
         "set xlabel 'level index'\n";
    s += plot("3");
    s += "unset multiplot\n";
    return s;
}

}  // namespace

// Returns 2 for bad arguments, and 1 when setup, any game or a requested output file fails. Failed
// games do not stop the run: the table is still printed from what was played.
int Balance::Main(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!Parse(args, o, error)) {
        std::fprintf(stderr, "lapline-tools balance: %s\nusage: lapline-tools balance %s\n", error.c_str(), kArguments);
        return 2;
    }
    const std::string lapline = o.lapline.empty() ? SiblingLapline() : o.lapline;
    // Checked once up front, so a wrong path gives one message instead of a failure for every
    // game.
    if (::access(lapline.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "lapline-tools balance: no game executable at %s (--lapline PATH)\n", lapline.c_str());
        return 1;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lapline-balance-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "lapline-tools balance: cannot make a work folder under %s\n", pattern.c_str());
        return 1;
    }
    const std::filesystem::path work = pattern;
    const std::string content = std::filesystem::absolute(ContentDir::Path()).string();

    // The seed varies fastest, then the style, then the level. With 3 styles and 4 seeds from
    // level 0, the third game of the second style at level 2 has index 2*12 + 1*4 + 2 = 30.
    std::vector<Job> jobs;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (const auto& style : o.styles)
            for (int seed = 1; seed <= o.seeds; ++seed) jobs.push_back({level, style, SeedOf(level, seed)});
    // Sized before the threads start and never resized, so each worker can write its own element
    // without the lock.
    std::vector<Game> games(jobs.size());
    std::vector<std::string> failures;
    std::mutex mutex;
    std::atomic<std::size_t> next{0}, done{0};
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned workers = std::min<unsigned>(o.jobs > 0 ? static_cast<unsigned>(o.jobs) : cores,
                                                static_cast<unsigned>(jobs.size()));
    std::fprintf(stderr, "balance: %zu games (levels %d-%d, %d seeds, %zu styles) on %u processes\n", jobs.size(),
                 o.firstLevel, o.lastLevel, o.seeds, o.styles.size(), workers);

    auto worker = [&] {
        // The atomic post-increment hands each index to exactly one worker; a worker stops at the
        // first index past the end.
        for (std::size_t i; (i = next++) < jobs.size();) {
            const Job& job = jobs[i];
            const std::filesystem::path dir = work / ("game" + std::to_string(i));
            const std::filesystem::path data = dir / "data";
            std::error_code ec;
            std::filesystem::create_directories(data, ec);
            // The saved record of a player at this level: the game warms it up first.
            SavedData record;
            record.inventory.SetCount(SavedDataTUType::LEVEL_IDX, job.level);
            bool ok = SafeFile::WriteAtomic((data / SavedDataController::DefaultDataPath).string(),
                                            PersitantDataUtils::ToJsonText(record));
            const std::string events = (dir / "events.jsonl").string();
            const std::string log = (dir / "log.txt").string();
            // Stays -1 if the record could not be written, so a game that was never launched is
            // reported like one that could not start.
            int rc = -1;
            if (ok) {
                rc = Run({lapline, "--headless", "--autoplay=" + job.style, "--seed", std::to_string(job.seed), "--frames",
                          std::to_string(o.frames), "--events", events, "--data-dir", data.string(), "--content-dir",
                          content, "--log-level", "warning"},
                         log);
            }
            std::vector<std::string> lines;
            // The log of a run that failed is not read: its lines stay empty, and it enters the
            // row as a game without result.
            if (rc == 0) SafeFile::ReadLines(events, lines);
            games[i] = ReadGame(lines);
            {
                // Guards `failures`, the one container that all workers append to.
                std::lock_guard lock(mutex);
                if (rc != 0) {
                    std::string tail;
                    std::vector<std::string> logLines;
                    SafeFile::ReadLines(log, logLines);
                    // Quotes at most the last three lines of the log: with 10 lines it starts at
                    // index 7.
                    for (std::size_t k = logLines.size() > 3 ? logLines.size() - 3 : 0; k < logLines.size(); ++k)
                        tail += "\n    " + logLines[k];
                    failures.push_back("level " + std::to_string(job.level) + " " + job.style + " seed " +
                                       std::to_string(job.seed) + ": the game exited with " + std::to_string(rc) + tail);
                } else if (!games[i].played) {
                    failures.push_back("level " + std::to_string(job.level) + " " + job.style + " seed " +
                                       std::to_string(job.seed) + ": no result within " + std::to_string(o.frames) +
                                       " frames");
                }
            }
            // Setting the variable to any value, even an empty one, keeps the folders for
            // inspection. Otherwise each goes as soon as its game is read, so disk use stays
            // bounded by the games in progress.
            if (!std::getenv("LAPLINE_BALANCE_KEEP")) std::filesystem::remove_all(dir, ec);
            const std::size_t d = ++done;
            // Reports about every tenth of the games: each 12th of 120, or every one when there
            // are fewer than 20, and the last in any case.
            if (d % std::max<std::size_t>(1, jobs.size() / 10) == 0 || d == jobs.size())
                std::fprintf(stderr, "balance: %zu/%zu games\n", d, jobs.size());
        }
    };
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < workers; ++k) threads.emplace_back(worker);
    // From here on `games` and `failures` are read without the lock, which is sound only once
    // every worker has ended.
    for (auto& t : threads) t.join();

    std::vector<Row> rows;
    std::size_t j = 0;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        for (const auto& style : o.styles) {
            // Takes the next `seeds` results; `j` moves on by the same amount, following the order
            // of the job list.
            std::vector<Game> these(games.begin() + static_cast<long>(j), games.begin() + static_cast<long>(j + o.seeds));
            j += static_cast<std::size_t>(o.seeds);
            rows.push_back(Summarize(level, style, these));
        }
    }
    // Only the table goes to standard output. Progress and failures use standard error, so the
    // table can be redirected by itself.
    std::fputs(Table(rows, o.styles).c_str(), stdout);
    for (const auto& f : failures) std::fprintf(stderr, "balance: %s\n", f.c_str());

    int rc = failures.empty() ? 0 : 1;
    if (!o.csv.empty() && !SafeFile::WriteAtomic(o.csv, Csv(rows))) {
        std::fprintf(stderr, "balance: cannot write %s\n", o.csv.c_str());
        rc = 1;
    }
    if (!o.plot.empty()) {
        // One data file per style: level, win %, mean place (empty without wins).
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& style : o.styles) {
            std::string text;
            for (const Row& r : rows) {
                if (r.style != style) continue;
                // Three wins in four games at level 2 with a mean place of 2 give "2,75.00,2.000".
                // There is no header line, as the script plots the file from its first line.
                text += std::to_string(r.level) + "," + Fixed(r.games ? 100.0 * r.wins / r.games : 0.0, 2) + "," +
                        Optional(r.meanPlace, 3) + "\n";
            }
            const std::string file = (work / (style + ".csv")).string();
            SafeFile::WriteAtomic(file, text);
            files.emplace_back(style, file);
        }
        const std::string script = (work / "plot.gp").string();
        const std::string png = std::filesystem::absolute(o.plot).string();
        SafeFile::WriteAtomic(script, PlotScript(png, files, o.firstLevel, o.lastLevel));
        // The full path is needed because Run does not search PATH. Run also waits for the end, so
        // the data files can be deleted afterwards.
        const int g = Run({"/usr/bin/gnuplot", script}, (work / "gnuplot.txt").string());
        if (g != 0) {
            std::vector<std::string> out;
            SafeFile::ReadLines((work / "gnuplot.txt").string(), out);
            // Shows the first line gnuplot printed; the status is -1 if it could not be started.
            std::fprintf(stderr, "balance: gnuplot failed (%d)%s%s\n", g, out.empty() ? "" : ": ",
                         out.empty() ? "" : out.front().c_str());
            rc = 1;
        }
    }
    std::error_code ec;
    if (!std::getenv("LAPLINE_BALANCE_KEEP")) std::filesystem::remove_all(work, ec);
    return rc;
}

}  // namespace lapline
