#pragma once
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/LevelDef.h"
#include "game/core/Section.h"

namespace lapline {

struct ContentErrors;

// The level table and the section pool of the generator (a definition asset).
class ProgressionDef : public Asset {
public:
    bool replaySameLevelsAfterGameOver = true;     // same level index again: same seed, same sections
    bool removePreviousSectionsForNextGame = false;  // a new game avoids the previous game's templates
    std::vector<LevelDef> levels;                  // in order; must hold at least one entry
    Ref<Section> initialSection;                   // when set, the first section of every level
    Ref<Section> finalSection;                     // when set, the last section of every level
    std::vector<Ref<Section>> sections;            // everything the generator may draw from
    std::vector<std::string> sectionDirs{"Assets/Prefabs/Sections"};  // authoring aid, not read here

    void Fields(FieldVisitor& v) {
        v("replaySameLevelsAfterGameOver", replaySameLevelsAfterGameOver);
        v("removePreviousSectionsForNextGame", removePreviousSectionsForNextGame);
        v("levels", levels);
        v("initialSection", initialSection);
        v("finalSection", finalSection);
        v("sections", sections);
        v("sectionDirs", sectionDirs);
    }
    // An empty level table, or a missing template in a list, is a content error.
    void Validate(const std::string& file, ContentErrors& errors) const;
};

}  // namespace lapline
