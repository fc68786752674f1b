/*
 * Turns the command line into a LaunchOptions value and holds the one copy the rest of the program
 * reads. Parse walks the arguments once, left to right, checks values as it meets them and stops
 * at the first error with a message that names the flag. It fills the caller's object and leaves
 * the shared one alone, so the result is seen through Current only after SetCurrent. Usage is
 * separate hand-written text, so a new flag has to be added both there and in Parse.
 */
#include "engine/platform/LaunchOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/platform/SystemLanguage.h"

namespace lapline {
namespace {
// Built on first use, so Current gives the default options when nothing has been set yet.
LaunchOptions& CurrentRef() {
    static LaunchOptions o;
    return o;
}
// Succeeds only when the whole text is one number that fits T. from_chars stops at the first
// character it cannot use, so "12x" leaves p before the end and fails, as do empty text, a leading
// space or "+", and an overflow.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}
// The file can be written the way the run writes it at the end (a new file in its folder renamed
// over it): the folder exists and takes new files, and the name is not a folder. Nothing is written.
bool CanWriteFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "needs a file name, not an empty one";
        return false;
    }
    if (path.back() == '/') {
        error = "\"" + path + "\" names a folder, not a file";
        return false;
    }
    const auto slash = path.find_last_of('/');
    // "run.jsonl" gives ".", "/run.jsonl" gives "/" and "out/run.jsonl" gives "out".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "the folder \"" + folder + "\" of \"" + path + "\" does not exist";
        return false;
    }
    // Adding a name to a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot create files in the folder \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    // A missing file is fine, since it will be created. An existing folder or device is refused,
    // because the rename would fail on it or replace it.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "\"" + path + "\" is not a regular file";
        return false;
    }
    return true;
}
}  // namespace

const LaunchOptions& LaunchOptions::Current() { return CurrentRef(); }
// Copies into the same object, so references obtained earlier from Current see the new values.
void LaunchOptions::SetCurrent(const LaunchOptions& options) { CurrentRef() = options; }

// Fields of flags not given keep what `out` held before, and a repeated flag takes its last value.
// On failure `out` keeps the flags read before the bad one, so it should not be used then.
bool LaunchOptions::Parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the flag's value and moves `i` past it, so the loop does not
        // read it as a flag. It is taken even if it starts with dashes, which lets "--frames -5"
        // reach the range check.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--dev") {
            out.dev = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a.starts_with("--autoplay=")) {
            // Only this form sets a style; plain --autoplay leaves the style as it was.
            out.autoplay = true;
            out.autoplayStyle = a.substr(std::string("--autoplay=").size());
            if (out.autoplayStyle.empty()) {
                error = "--autoplay= needs a style after the \"=\"";
                return false;
            }
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad flag later in the line still fails.
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--frames") {
            std::int64_t n = 0;
            if (!value(v)) return false;
            // Zero is accepted. The number goes through a local, so a refused one never reaches
            // `out`.
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames takes a whole number of frames, not \"" + v + "\"";
                return false;
            }
            out.frames = n;
        } else if (a == "--seed") {
            std::uint64_t n = 0;
            if (!value(v)) return false;
            // An unsigned target makes from_chars refuse a minus sign, so "-1" is an error and
            // does not wrap to a huge seed.
            if (!ParseNumber(v, n)) {
                error = "--seed takes a non-negative whole number, not \"" + v + "\"";
                return false;
            }
            out.seed = n;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
            if (out.dataDir.empty()) {
                // An empty name would quietly mean the default folder: the player's real files.
                error = "--data-dir takes a folder, not an empty name";
                return false;
            }
        } else if (a == "--content-dir") {
            // Unlike --data-dir, an empty value is accepted and equals not giving the flag.
            if (!value(out.contentDir)) return false;
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
        } else if (a == "--input") {
            if (!value(out.inputFile)) return false;
        } else if (a == "--events") {
            if (!value(out.eventsFile)) return false;
            // Checked while parsing, so an unusable path stops the start instead of losing the
            // record at the end of the run.
            if (!CanWriteFile(out.eventsFile, error)) {
                error = "--events: " + error;
                return false;
            }
        } else if (a == "--audio-out") {
            if (!value(out.audioOut)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--at-frame") {
            std::int64_t n = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, n) || n < 1) {
                error = "--at-frame takes a frame number from 1, not \"" + v + "\"";
                return false;
            }
            out.screenshotFrame = n;
        } else if (a == "--lang") {
            if (!value(v)) return false;
            // The text itself is stored; DeviceLanguage::Current converts it again on each call.
            if (SystemLanguages::FromCode(v) == SystemLanguage::Unknown) {
                error = "--lang takes a language code such as en, fr or pt_BR, not \"" + v + "\"";
                return false;
            }
            out.lang = v;
        } else if (a == "--log-level") {
            if (!value(v)) return false;
            if (v != "info" && v != "warning" && v != "error" && v != "none") {
                error = "--log-level takes info, warning, error or none, not \"" + v + "\"";
                return false;
            }
            out.logLevel = v;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--window") {
            if (!value(v)) return false;
            const auto x = v.find('x');
            int w = 0, h = 0;
            // "540x960" splits at index 3 into 540 and 960. "540x960x2" fails because "960x2" is
            // not wholly a number. The test for a missing "x" must come first, and the range tests
            // rely on both numbers having been parsed.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--window takes WIDTHxHEIGHT (64 to 16384 each, for example 540x960), not \"" + v + "\"";
                return false;
            }
            out.windowWidth = w;
            out.windowHeight = h;
        } else {
            // Stray words without dashes end here too, and so does "--frames=10", since only
            // --autoplay has a form with "=".
            error = "unknown flag \"" + a + "\"";
            return false;
        }
    }
    // Flags are not checked against each other: --at-frame without --screenshot passes. An empty
    // list succeeds as well.
    return true;
}

// The defaults quoted in this text, such as frame 1, are typed by hand and must follow the fields'
// initial values.
std::string LaunchOptions::Usage(const std::string& program) {
    return "usage: " + program + " [flags]\n"
           "  --headless            no window; frames advance by 1/60 s\n"
           "  --frames N            quit after N frames\n"
           "  --data-dir DIR        folder of the player's files (saved record, preferences)\n"
           "  --content-dir DIR     folder of the authored content\n"
           "  --scene FILE          scene to start, relative to the content folder (scenes/main.json)\n"
           "  --input FILE          scripted touches and keys, one JSON object a line\n"
           "  --events FILE         record the game's events there, one JSON object a line\n"
           "  --audio-out FILE.wav  mix the game's sound into this WAV file (in step with the frames)\n"
           "                        instead of the sound card; works with --headless too\n"
           "  --seed N              seed of the game's first level and of the engine's random source\n"
           "  --screenshot FILE     write a PNG of frame --at-frame N (default 1) and keep running;\n"
           "                        works with --headless too (drawn offscreen)\n"
           "  --at-frame N          the frame --screenshot takes\n"
           "  --log-level LEVEL     info, warning, error or none (standard error)\n"
           "  --lang CODE           play in this language (en, fr, de, es, it, pt, ru...) instead of\n"
           "                        the system's\n"
           "  --dev                 developer's build: debug keys (R restart, Q quit, U next level)\n"
           "  --autoplay[=STYLE]    a built-in player plays: draws routes, races, game after game;\n"
           "                        with --input it only presses the controls, the script draws;\n"
           "                        STYLE careful (default), greedy (boost held) or careless (rough route)\n"
           "  --fullscreen          play full screen\n"
           "  --window WxH          window size (default 540x960, scaled down to fit the display)\n"
           "  --stats               print frame-time percentiles (logic, physics, render, frame) at exit\n"
           "  --version             print the version and exit\n"
           "  --help                print this and exit\n";
}

}  // namespace lapline
