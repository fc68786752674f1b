#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lapline {

// What the executable was started with. Parsed once in main; read by the systems and game code
// that a flag concerns (the seed, the developer build, the built-in player...).
struct LaunchOptions {
    bool headless = false;
    std::optional<std::int64_t> frames;  // quit after this many frames
    std::string dataDir;
    std::string contentDir;
    std::optional<std::uint64_t> seed;
    std::string logLevel = "info";
    std::string scene = "scenes/main.json";
    std::string inputFile;  // scripted touches and keys (JSON lines); empty for none
    std::string eventsFile;  // where the game's events are recorded (JSON lines); empty for none
    std::string audioOut;    // WAV file the mixed sound is rendered into; empty to play it
    std::string screenshot;            // PNG written at the end of frame `screenshotFrame`
    std::int64_t screenshotFrame = 1;  // --at-frame (1 is the first frame)
    bool dev = false;  // the developer's build: authoring aids and debug keys
    bool autoplay = false;  // the built-in player plays the game
    bool stats = false;     // frame-time percentiles printed at exit
    std::string autoplayStyle;  // --autoplay=STYLE: how it plays (the game checks the name); empty: its default
    std::string lang;  // language code that replaces the device's language ("fr", "pt_BR"); empty for none
    bool help = false;
    bool version = false;
    // The window: full screen, or this size in window coordinates (0 × 0: the portrait default,
    // scaled down to fit the display).
    bool fullscreen = false;
    int windowWidth = 0;
    int windowHeight = 0;

    static const LaunchOptions& Current();
    static void SetCurrent(const LaunchOptions& options);

    // Parses the arguments (without the program name). False with `error` set on an unknown flag
    // or a bad value.
    static bool Parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);
    static std::string Usage(const std::string& program);
};

}  // namespace lapline
