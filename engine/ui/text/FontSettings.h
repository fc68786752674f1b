#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldVisitor.h"

namespace lapline::ui {

// One named font: a file looked for in the font folders, and the font that supplies the glyphs
// this one lacks (empty: none).
struct FontEntry {
    std::string name;
    std::string file;
    std::string fallback;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("file", file);
        v("fallback", fallback);
    }
};

// The fonts labels can name (content/settings/Fonts.json). Files are relative paths inside one of
// `folders`, where the system's font packages install them.
struct FontSettings {
    std::vector<std::string> folders;
    std::string defaultFont;
    std::vector<FontEntry> fonts;
    void Fields(FieldVisitor& v) {
        v("folders", folders);
        v("defaultFont", defaultFont);
        v("fonts", fonts);
    }
};

}  // namespace lapline::ui
