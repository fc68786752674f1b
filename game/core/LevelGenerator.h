#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace lapline {

class CoreDef;
class Section;
class SeededRandom;
struct LevelDef;

// Turns a level index into the level's section templates, in play order: the optional initial
// section, the middle ones (a debug list, the level's forced list, or drawn by difficulty), the
// optional final section. Every draw comes from the generator handed in, in a fixed order (per
// drawn position: the difficulty, then the pick unless a single template qualifies), so a seed
// reproduces the level.
class LevelGenerator {
public:
    // `forceLevel` (when given and not empty) replaces the middle sections; templates in
    // `previousSections` are avoided while their difficulty has others left.
    static std::vector<Ref<Section>> GenerateLevel(const CoreDef& def, std::int64_t levelIdx, SeededRandom& random,
                                                   const std::vector<Ref<Section>>* forceLevel,
                                                   const std::vector<Ref<Section>>* previousSections);

private:
    static std::vector<Ref<Section>> GetLevelSectionList(const CoreDef& def, std::int64_t levelIdx,
                                                         SeededRandom& random,
                                                         const std::vector<Ref<Section>>* sectionsToAvoid);
    static Ref<Section> DrawSection(const LevelDef& level, const CoreDef& coreDef, int index, std::int64_t levelIdx,
                                    std::vector<Ref<Section>>& currentSectionsPool, SeededRandom& random);
};

}  // namespace lapline
