/*
 * Turns font names into opened Font objects, using a settings file that lists fonts, folders,
 * fallbacks and a default. Get looks in the name table, then lets Open find and load the file and
 * link its fallback, and turns to the default font when that fails. Changing the settings empties
 * the name table but keeps the opened fonts, so pointers handed out earlier stay valid.
 */
#include "engine/ui/text/FontLibrary.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/ui/text/Font.h"

namespace lapline::ui {

// The name table points into the owned list, and a null entry there records a name whose opening
// failed. The transparent comparison lets Get search with a string_view without building a string.
struct FontLibrary::Impl {
    std::vector<std::unique_ptr<Font>> owned;  // every font ever opened (labels keep raw pointers)
    std::map<std::string, Font*, std::less<>> byName;
    std::set<std::string, std::less<>> reported;  // names already warned about
};

namespace {

// An unreadable file yields default settings after one error, while JSON problems are gathered and
// reported together at the end.
FontSettings ReadSettings() {
    FontSettings settings;
    const std::string file = ContentDir::Resolve(FontLibrary::kSettingsPath);
    std::string text;
    if (file.empty() || !SafeFile::ReadAll(file, text)) {
        Log::Error(std::string("Font settings ") + FontLibrary::kSettingsPath + " cannot be read: no text can be drawn");
        return settings;
    }
    Json doc;
    std::string parseError;
    ContentErrors errors;
    if (!ParseJson(text, doc, parseError)) {
        errors.Error(FontLibrary::kSettingsPath, "", "JSON (" + parseError + ")");
    } else {
        JsonReader reader(doc, FontLibrary::kSettingsPath, errors);
        settings.Fields(reader);
        reader.Finish();
    }
    errors.Report();
    return settings;
}

}  // namespace

FontLibrary::FontLibrary() : settings_(ReadSettings()), impl_(std::make_unique<Impl>()) {}

FontLibrary::~FontLibrary() = default;

// Built on first use, which reads the settings file, even when that first use is Configure
// replacing them.
FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

void FontLibrary::Configure(FontSettings settings) {
    FontLibrary& lib = Instance();
    lib.settings_ = std::move(settings);
    lib.impl_->byName.clear();
    lib.impl_->reported.clear();
}

void FontLibrary::Reload() { Configure(ReadSettings()); }

// Returns null for a name the settings don't list, without recording it, so such a name is looked
// up again on each call.
Font* FontLibrary::Open(const std::string& name, int depth) {
    if (auto it = impl_->byName.find(name); it != impl_->byName.end()) return it->second;
    const FontEntry* entry = nullptr;
    for (const FontEntry& e : settings_.fonts) {
        if (e.name == name) {
            entry = &e;
            break;
        }
    }
    if (!entry) return nullptr;
    // Every failure below leaves this null in place, so asking again returns at once without
    // searching the folders or logging the error again.
    impl_->byName[name] = nullptr;  // a cycle of fallbacks ends here
    if (!SafeFile::IsSafeRelativePath(entry->file)) {
        Log::Error("Font \"" + name + "\": refusing file \"" + entry->file +
                   "\": it must be a relative path inside a font folder");
        return nullptr;
    }
    std::string path;
    // Folders are tried in their listed order and the first one holding the file wins.
    for (const std::string& folder : settings_.folders) {
        std::string candidate = folder + "/" + entry->file;
        if (SafeFile::IsRegularFile(candidate)) {
            path = std::move(candidate);
            break;
        }
    }
    if (path.empty()) {
        Log::Error("Font \"" + name + "\": " + entry->file +
                   " is in none of the font folders (is its font package installed? scripts/setup installs it)");
        return nullptr;
    }
    Font* f = nullptr;
    // After Configure has emptied the table, a font with the same name and path is reused rather
    // than loaded twice. The same name with a new path becomes a second Font beside the old one.
    for (const auto& open : impl_->owned) {
        if (open->name() == name && open->path() == path) f = open.get();
    }
    if (!f) {
        std::unique_ptr<Font> font = Font::Load(path, name);
        if (!font) return nullptr;
        f = font.get();
        impl_->owned.push_back(std::move(font));
    }
    // Registered before the fallback is opened: if A falls back to B and B to A, B's lookup finds
    // A here instead of loading it again.
    impl_->byName[name] = f;
    // The requested font has depth 0, so a font reached at depth 8 is still opened but its own
    // fallback is not linked.
    if (!entry->fallback.empty() && depth < 8) {
        Font* fb = Open(entry->fallback, depth + 1);
        if (!fb) Log::Warning("Font \"" + name + "\": its fallback \"" + entry->fallback + "\" cannot be opened");
        f->SetFallback(fb);
    }
    return f;
}

Font* FontLibrary::Get(std::string_view name) {
    FontLibrary& lib = Instance();
    if (auto it = lib.impl_->byName.find(name); it != lib.impl_->byName.end() && it->second) return it->second;
    const std::string key(name);
    if (Font* f = lib.Open(key, 0)) return f;
    // The insert succeeds only the first time, which limits the warning to one per name until
    // Configure clears the set.
    if (lib.impl_->reported.insert(key).second && key != lib.settings_.defaultFont) {
        Log::Warning("Font \"" + key + "\" is not available: using the default font \"" + lib.settings_.defaultFont + "\"");
    }
    // The default has nothing further to turn to, so callers must be ready for null.
    if (key == lib.settings_.defaultFont) return nullptr;
    return lib.Open(lib.settings_.defaultFont, 0);
}

Font* FontLibrary::Default() { return Get(Instance().settings_.defaultFont); }

}  // namespace lapline::ui
