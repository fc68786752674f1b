// lapline-tools: the game's tools for content work, run outside play (no game is running).
//   lapline-tools [--content-dir DIR] [--log-level LEVEL] COMMAND [ARGS...]   (the two options may
//   also follow the command), lapline-tools --version, lapline-tools --help
// Each command is one entry of kCommands; it gets the arguments after its name and returns the
// exit code: 0 done, 1 failed (bad content, nothing rendered...), 2 bad arguments.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "apps/lapline-tools/Balance.h"
#include "apps/lapline-tools/ContentCheck.h"
#include "apps/lapline-tools/GameSounds.h"
#include "apps/lapline-tools/SectionPreview.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"

using namespace lapline;

namespace {

struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(const std::vector<std::string>& args);
};

const Command kCommands[] = {
    {"preview-section", SectionPreview::kArguments, "render a section's track from above into a PNG",
     &SectionPreview::Main},
    {"check-content", ContentCheck::kArguments,
     "load every content file and check each section for racing; exit 0 only when all pass", &ContentCheck::Main},
    {"balance", Balance::kArguments,
     "play levels headless with the built-in player's styles in parallel; a table per level and style", &Balance::Main},
    {"synth-sounds", GameSounds::kArguments, "make the game's sounds and music as WAV files (scripts/gen-audio)",
     &GameSounds::Main},
};

std::string Usage() {
    std::string u =
        "usage: lapline-tools [--content-dir DIR] [--log-level info|warning|error|none] COMMAND [ARGS...]\n"
        "       lapline-tools --version | --help\n"
        "  --content-dir and --log-level may also follow the command.\n"
        "\ncommands:\n";
    for (const Command& c : kCommands) {
        u += "  ";
        u += c.name;
        u += " ";
        u += c.arguments;
        u += "\n      ";
        u += c.summary;
        u += "\n";
    }
    return u;
}

int BadArguments(const std::string& message) {
    std::fprintf(stderr, "lapline-tools: %s\n%s", message.c_str(), Usage().c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Options shared by every command may come before the command's name or after it; the rest
    // goes to the command.
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool beforeCommand = rest.empty();
        if (beforeCommand && (a == "--help" || a == "-h")) {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        if (beforeCommand && a == "--version") {
            std::printf("lapline-tools %s\n", LAPLINE_VERSION);
            return 0;
        }
        if (a != "--content-dir" && a != "--log-level") {
            if (beforeCommand && a.starts_with("-")) return BadArguments("unknown option \"" + a + "\"");
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) return BadArguments(a + " needs a value");
        const std::string& value = args[++i];
        if (a == "--content-dir") {
            ContentDir::SetOverride(value);
        } else {
            LogLevel level;
            if (!Log::ParseLevel(value, level))
                return BadArguments("--log-level takes info, warning, error or none, not \"" + value + "\"");
            Log::SetStderrLevel(level);
        }
    }
    if (rest.empty()) return BadArguments("no command given");
    if (std::error_code ec; !std::filesystem::is_directory(ContentDir::Path(), ec)) {
        std::fprintf(stderr, "lapline-tools: the content folder %s does not exist\n", ContentDir::Path().c_str());
        return 2;
    }
    const std::string& name = rest.front();
    for (const Command& c : kCommands)
        if (name == c.name) return c.run(std::vector<std::string>(rest.begin() + 1, rest.end()));
    return BadArguments("unknown command \"" + name + "\"");
}
