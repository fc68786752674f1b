#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/text/FontSettings.h"

namespace lapline::ui {

class Font;

// Fonts by name, as labels name them. The names and files come from the font settings
// (settings/Fonts.json in the content folder), read on first use; each font file is opened once,
// when a label first asks for it, and lives for the rest of the run.
class FontLibrary {
public:
    static constexpr const char* kSettingsPath = "settings/Fonts.json";

    // The named font with its fallback chain. An unknown name (or one whose file is missing) is
    // logged once and gives the default font; null only when no font at all can be opened.
    static Font* Get(std::string_view name);
    static Font* Default();

    // Replaces the settings (tests, tools); fonts already opened are kept for labels that hold them.
    static void Configure(FontSettings settings);
    // Reads the settings file again.
    static void Reload();

private:
    FontLibrary();
    ~FontLibrary();
    static FontLibrary& Instance();
    Font* Open(const std::string& name, int depth);
    FontSettings settings_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lapline::ui
