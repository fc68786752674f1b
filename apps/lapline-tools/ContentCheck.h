#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/JsonFields.h"

namespace lapline {

class CoreDef;
class GameObject;
class Section;

// `lapline-tools check-content`: loads every prefab, section, animation, scene and definition of
// the content folder, reporting content errors by file and field, then checks the level table
// and builds each section with the game's own set-up (plain and mirrored, as levels may play it)
// to check what a race needs of it: a closed track whose road does not overlap itself, 3 to 5
// starting slots whose cars stand on the piste at the finish line, a finish line on the piste
// whose trigger spans the piste and reports crossings to the section, a checkpoint on the piste
// well away from the line, obstacles that can crash a car and leave the computer cars' lines
// free. Exit 0 only when everything passes.
class ContentCheck {
public:
    static constexpr const char* kArguments = "[--core-def PATH]";

    struct Options {
        std::string coreDef = "defs/CoreDef.json";  // the definitions (content-relative)
    };

    static int Main(const std::vector<std::string>& args);
    static bool Parse(const std::vector<std::string>& args, Options& out, std::string& error);

    explicit ContentCheck(Options options) : options_(std::move(options)) {}
    int Run();

private:
    void LoadFiles();
    void CheckFontSettings(const std::string& file);
    void CheckLevels();
    void CheckSection(const std::string& file, const GameObject& tmpl, bool mirror);
    // Logs the errors and warnings found since the last call, each distinct one once.
    void ReportNew();

    Options options_;
    std::shared_ptr<CoreDef> def_;
    ContentErrors errors_;
    std::vector<std::string> sectionFiles_;
    int filesLoaded_ = 0;
    std::size_t errorsReported_ = 0;
    std::size_t warningsReported_ = 0;
    std::set<std::string> reported_;
};

}  // namespace lapline
