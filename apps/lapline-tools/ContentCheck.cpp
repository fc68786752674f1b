/*
 * Checks a game's content folder and turns what it finds into an exit code. The definitions are
 * loaded first, then the content files, then the level table is compared with the sections that
 * loaded, and finally each of those sections is built and tested by SectionCheck, plain and then
 * mirrored. The loaders and checks add to one shared errors_ list instead of stopping, so a single
 * run shows many problems at once. ReportNew is called between stages to log what was added since
 * its last call. Without definitions the files are still loaded, but the level and section checks
 * are left out.
 */
#include "apps/lapline-tools/ContentCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <typeinfo>

#include "apps/lapline-tools/SectionCheck.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/FontSettings.h"
#include "game/core/CoreDef.h"
#include "game/core/Section.h"

namespace lapline {
namespace {

// The content-relative paths of the JSON files below `folder`, sorted.
std::vector<std::string> JsonFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    // A folder that does not exist gives an empty list, not an error, so content without it still
    // passes this step. Paths are made relative to the content root, with forward slashes.
    std::vector<std::string> out;
    const fs::path root(ContentDir::Path());
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            out.push_back(fs::relative(entry.path(), root).generic_string());
    // Directory iteration has no fixed order; sorting keeps the reports in the same order from run
    // to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Builds the index part of a field path: At("levels", 2) gives "levels[2]".
std::string At(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

}  // namespace

// The value is taken by advancing i, so whatever follows --core-def counts as the path, even if it
// looks like an option. When --core-def comes last, the size test fails and the else branch
// reports the lacking value. If the option is repeated, the last value wins.
bool ContentCheck::Parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--core-def" && i + 1 < args.size()) {
            out.coreDef = args[++i];
        } else {
            error = args[i] == "--core-def" ? "--core-def needs a value" : "unknown argument \"" + args[i] + "\"";
            return false;
        }
    }
    return true;
}

int ContentCheck::Main(const std::vector<std::string>& args) {
    Options options;
    std::string error;
    if (!Parse(args, options, error)) {
        std::fprintf(stderr, "lapline-tools check-content: %s\nusage: lapline-tools check-content %s\n", error.c_str(),
                     kArguments);
        // Bad usage has its own exit code, 2, apart from the 0 and 1 that Run returns for the
        // content itself.
        return 2;
    }
    return ContentCheck(std::move(options)).Run();
}

void ContentCheck::LoadFiles() {
    // Prefabs, sections and UI screens: templates, with every asset and prefab they name.
    for (const char* folder : {"prefabs", "sections", "ui"}) {
        for (const std::string& file : JsonFiles(folder)) {
            ++filesLoaded_;
            GameObject* tmpl = Prefabs::Load(file, errors_);
            // Only sections that loaded are listed, because Run dereferences their templates
            // later. A failed one still counts in filesLoaded_ and has its errors recorded.
            if (std::string(folder) == "sections" && tmpl) sectionFiles_.push_back(file);
        }
    }
    for (const std::string& file : JsonFiles("anim")) {
        ++filesLoaded_;
        std::string error;
        if (!AssetDatabase::Load(typeid(AnimatorController), file, error)) errors_.Error(file, "", error);
    }
    // Scenes, built where nothing runs: each definition and asset they name is loaded as its type.
    for (const std::string& file : JsonFiles("scenes")) {
        ++filesLoaded_;
        Scene scene("check-content " + file, false);
        Prefabs::LoadScene(file, scene, errors_);
        // Each file gets its own scene, emptied before the next file is loaded.
        scene.Clear();
    }
    for (const std::string& file : JsonFiles("settings")) {
        ++filesLoaded_;
        // The font settings are the one file here with its own record type; everything else under
        // settings is read as physics settings.
        if (file == ui::FontLibrary::kSettingsPath) CheckFontSettings(file);
        else Physics::LoadSettings(file, errors_);
    }
}

// The fonts labels name: every field present and nothing unknown (the faces themselves are opened
// by the game when a label first draws).
void ContentCheck::CheckFontSettings(const std::string& file) {
    std::string text;
    Json doc;
    std::string parseError;
    // If the read fails, ParseJson is not reached and parseError stays empty, so the message has a
    // parser detail only for text that was read.
    if (!SafeFile::ReadAll(ContentDir::Resolve(file), text) || !ParseJson(text, doc, parseError)) {
        errors_.Error(file, "", "cannot be read as JSON " + parseError);
        return;
    }
    ui::FontSettings settings;
    ReadRecord(doc, settings, file, errors_);
}

// Needs a loaded def_. Only a missing progression ends the check early; other problems are
// recorded and the loop goes on.
void ContentCheck::CheckLevels() {
    const std::string file = options_.coreDef;
    const ProgressionDef* progression = def_->GetProgression();
    if (!progression) {
        errors_.Error(file, "progression", "no progression");
        return;
    }
    if (progression->levels.empty()) errors_.Error(file, "progression.levels", "the level table is empty");
    // Both sets are filled from the sections list before any level is looked at: the difficulties
    // a pool may ask for, and the template objects used to find unlisted files.
    std::set<int> difficulties;
    std::set<const GameObject*> listed;
    for (std::size_t i = 0; i < progression->sections.size(); ++i) {
        const Section* s = progression->sections[i].get();
        if (!s) {
            errors_.Error(file, "progression." + At("sections", i), "not a section template");
            continue;
        }
        difficulties.insert(s->difficulty);
        listed.insert(s->gameObject());
    }
    for (std::size_t i = 0; i < progression->levels.size(); ++i) {
        const LevelDef& level = progression->levels[i];
        const std::string where = "progression." + At("levels", i);
        if (level.levelCount < 0) errors_.Error(file, where + ".levelCount", "a negative count of levels");
        if (level.sectionCount < 1) errors_.Error(file, where + ".sectionCount", "a level needs a section");
        // The alternative pool does not count here: a level with only randomDiffPoolAlt filled is
        // still reported.
        if (level.forcedSections.empty() && level.randomDiffPool.empty())
            errors_.Error(file, where + ".randomDiffPool", "nothing to draw sections from");
        // Each pool entry must match the difficulty of some listed section. With sections of
        // difficulty 1 and 2, a first entry of 3 in level 4 is reported at
        // progression.levels[4].randomDiffPool[0].
        for (const char* pool : {"randomDiffPool", "randomDiffPoolAlt"}) {
            const auto& elems = std::string(pool) == "randomDiffPool" ? level.randomDiffPool : level.randomDiffPoolAlt;
            for (std::size_t k = 0; k < elems.size(); ++k)
                if (!difficulties.count(elems[k].element))
                    errors_.Error(file, where + "." + At(pool, k),
                                  "no section of difficulty " + std::to_string(elems[k].element) + " in the sections list");
        }
        for (std::size_t k = 0; k < level.forcedSections.size(); ++k)
            if (!level.forcedSections[k]) errors_.Error(file, where + "." + At("forcedSections", k), "not a section");
    }
    // A section file the generator can never draw is worth knowing about.
    for (const std::string& section : sectionFiles_) {
        // LoadFiles already recorded this file's problems, so those of this second load are
        // dropped. The lookup compares pointers and therefore relies on Prefabs::Load returning
        // the same template object that the progression refers to.
        ContentErrors ignored;
        if (!listed.count(Prefabs::Load(section, ignored)))
            errors_.Warning(section, "", "not in the progression's sections list: no level plays it");
    }
}

// The two counters mark how far each list has been logged, so the lists may only grow between
// calls. The text set is shared by warnings and errors. A repeated text is logged once but still
// counts in the totals Run prints.
void ContentCheck::ReportNew() {
    for (; warningsReported_ < errors_.warnings.size(); ++warningsReported_)
        if (reported_.insert(errors_.warnings[warningsReported_]).second)
            Log::Warning("Content: " + errors_.warnings[warningsReported_]);
    for (; errorsReported_ < errors_.errors.size(); ++errorsReported_)
        if (reported_.insert(errors_.errors[errorsReported_]).second)
            Log::Error("Content error: " + errors_.errors[errorsReported_]);
}

int ContentCheck::Run() {
    std::string error;
    // The definitions may be named from the working folder too (content/defs/CoreDef.json).
    if (std::string name = ContentDir::ContentNameOf(options_.coreDef); !name.empty()) options_.coreDef = name;
    // The cast also gives null when the file holds an asset of another type, so the test of def_
    // covers that case as well as a failed load.
    def_ = std::dynamic_pointer_cast<CoreDef>(AssetDatabase::Load(typeid(CoreDef), options_.coreDef, error));
    // For a file that is not there, the loader's message is replaced by one that says where it was
    // looked for.
    if (!def_ && !SafeFile::IsRegularFile(ContentDir::Resolve(options_.coreDef)))
        error = "no such file: looked for " + ContentDir::Path() + "/" + options_.coreDef + " and in the working folder";
    if (!def_) errors_.Error(options_.coreDef, "", error);
    LoadFiles();
    ReportNew();
    if (def_) {
        CheckLevels();
        ReportNew();
        for (const std::string& file : sectionFiles_) {
            ContentErrors ignored;
            const GameObject* tmpl = Prefabs::Load(file, ignored);
            SectionCheck check(def_, file, errors_);
            // Levels may play a section mirrored along x; a section that fails plain is not
            // checked again mirrored, which would repeat its problems.
            const bool passed = check.Run(*tmpl, false) && check.Run(*tmpl, true);
            ReportNew();
            std::printf("%s %s\n", passed ? "ok  " : "FAIL", file.c_str());
            // Flushed so that each result shows before the next section is built, even when the
            // output goes to a pipe.
            std::fflush(stdout);
        }
    }
    std::printf("check-content: %d files, %zu sections: %zu errors, %zu warnings\n", filesLoaded_, sectionFiles_.size(),
                errors_.errors.size(), errors_.warnings.size());
    // The templates are released only here, after the last section check has finished using them.
    Prefabs::Clear();
    return errors_.ok() ? 0 : 1;
}

}  // namespace lapline
