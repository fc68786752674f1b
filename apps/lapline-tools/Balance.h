#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lapline {

// `lapline-tools balance`: plays levels of the level table with the built-in player's styles and
// reports how each level and style fares. Every game is one run of the game executable, headless,
// started on the level (a fresh data folder whose saved record holds that player level) with
// `--autoplay=STYLE --seed S --events FILE`; the runs go in parallel over the machine's cores
// (separate processes: the engine's state is global to a process). A game is read from its events
// log: from the press of play (onGameStarted) to the result (onGameWon, or onGameOver on a crash),
// with the player's laps and finishing place.
class Balance {
public:
    static constexpr const char* kArguments =
        "[--levels A-B] [--seeds N] [--styles a,b,c] [--csv FILE] [--plot FILE.png] [--jobs N] [--frames N] "
        "[--lapline PATH]";

    struct Options {
        int firstLevel = 0, lastLevel = 9;  // level indices, from 0, both included
        int seeds = 4;  // games per level and style, on N seeds of the level, the same for every style
        std::vector<std::string> styles{"careful", "greedy", "careless"};
        std::string csv;   // the table as CSV; none when empty
        std::string plot;  // a PNG of win rate and mean place per level (gnuplot); none when empty
        int jobs = 0;      // games at once; 0: the machine's cores
        std::int64_t frames = 9000;  // longest run of one game, in frames of 1/60 s
        std::string lapline;  // the game executable; empty: the one beside this tool
    };

    // What one game came to.
    struct Game {
        bool played = false;  // the game reached a result within the frames
        bool won = false;
        bool crashed = false;
        int place = -1;        // the player's finishing place when won
        double levelSeconds = 0.0;  // press of play to result
        std::vector<double> laps;   // the player's lap times
    };

    // One line of the table.
    struct Row {
        int level = 0;
        std::string style;
        int games = 0, wins = 0, firstPlaces = 0, crashes = 0;
        std::optional<double> meanPlace;      // over the games won
        std::optional<double> meanLevelSeconds;  // over the games won
        std::optional<double> meanLapSeconds;    // over every lap the player completed
    };

    static int Main(const std::vector<std::string>& args);
    static bool Parse(const std::vector<std::string>& args, Options& out, std::string& error);

    // Reads one game's events log (JSON lines): its first game from onGameStarted to its result.
    static Game ReadGame(const std::vector<std::string>& lines);
    static Row Summarize(int level, const std::string& style, const std::vector<Game>& games);
    // The CSV text: header `level,style,games,wins,first_places,crashes,mean_place,mean_level_s,
    // mean_lap_s`, one line per row; a mean without games to average is left empty.
    static std::string Csv(const std::vector<Row>& rows);
    // The table printed on standard output, and a summary per style over tenths of the range.
    static std::string Table(const std::vector<Row>& rows, const std::vector<std::string>& styles);
};

}  // namespace lapline
