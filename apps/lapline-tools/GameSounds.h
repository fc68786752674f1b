#pragma once
#include <string>
#include <vector>

namespace lapline {

// The game's sounds and music, made by our synthesiser (lapline-tools synth-sounds OUTDIR writes
// one WAV per sound; scripts/gen-audio turns them into the Ogg files of content/audio).
class GameSounds {
public:
    static constexpr const char* kArguments = "OUTDIR";
    static int Main(const std::vector<std::string>& args);
    // The names of the sounds, in the order they are made.
    static std::vector<std::string> Names();
    // Writes NAME.wav into `folder`; false when the name is unknown or the file cannot be written.
    static bool Write(const std::string& name, const std::string& folder);
};

}  // namespace lapline
