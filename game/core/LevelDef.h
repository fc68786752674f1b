#pragma once
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/DifficultyPoolElem.h"
#include "game/core/Section.h"

namespace lapline {

// One entry of the level table: it covers levelCount consecutive level indices.
struct LevelDef {
    int levelCount = 0;
    int sectionCount = 0;  // counting the initial and final sections when those are set
    std::vector<DifficultyPoolElem> randomDiffPool;
    std::vector<DifficultyPoolElem> randomDiffPoolAlt;  // at odd positions, when not empty
    float chanceToMirrorX = 0.f;
    std::vector<Ref<Section>> forcedSections;  // when not empty: the level's middle sections

    void Fields(FieldVisitor& v) {
        v("levelCount", levelCount);
        v("sectionCount", sectionCount);
        v("randomDiffPool", randomDiffPool);
        v("randomDiffPoolAlt", randomDiffPoolAlt);
        v("chanceToMirrorX", chanceToMirrorX);
        v("forcedSections", forcedSections);
    }
};

}  // namespace lapline
