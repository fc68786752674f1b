/*
 * Builds a level by placing its middle sections between the optional fixed ones. GenerateLevel
 * picks the source of the middle part, GetLevelSectionList prepares a working pool and walks the
 * positions, and DrawSection takes one template per position out of that pool. The pool is shared
 * by the draws of a single level, so a template does not repeat until its difficulty runs out. The
 * order of the random calls must stay as it is for seeds to keep giving the same levels.
 */
#include "game/core/LevelGenerator.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/core/CoreDef.h"
#include "game/core/Section.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"

namespace lapline {
namespace {
bool Contains(const std::vector<Ref<Section>>& list, const Section* s) {
    return std::any_of(list.begin(), list.end(), [s](const Ref<Section>& r) { return r.get() == s; });
}

// Keeps the list's order and skips null references; the order matters because a seeded pick
// depends on it.
std::vector<Ref<Section>> OfDifficulty(const std::vector<Ref<Section>>& list, int difficulty) {
    std::vector<Ref<Section>> out;
    for (auto& s : list)
        if (s && s->difficulty == difficulty) out.push_back(s);
    return out;
}
}  // namespace

std::vector<Ref<Section>> LevelGenerator::GenerateLevel(const CoreDef& def, std::int64_t levelIdx,
                                                        SeededRandom& random,
                                                        const std::vector<Ref<Section>>* forceLevel,
                                                        const std::vector<Ref<Section>>* previousSections) {
    const ProgressionDef* progression = def.GetProgression();
    // GetLevelSectionList and DrawSection dereference the progression without a test of their own
    // and rely on this one.
    if (!progression) {
        Log::Error("LevelGenerator: the definitions have no progression");
        return {};
    }
    std::vector<Ref<Section>> level;
    if (progression->initialSection) level.push_back(progression->initialSection);
    // A forced list bypasses the level table and consumes no random draws, but the initial and
    // final sections still surround it.
    const auto middle = forceLevel && !forceLevel->empty()
                            ? *forceLevel
                            : GetLevelSectionList(def, levelIdx, random, previousSections);
    level.insert(level.end(), middle.begin(), middle.end());
    if (progression->finalSection) level.push_back(progression->finalSection);
    return level;
}

std::vector<Ref<Section>> LevelGenerator::GetLevelSectionList(const CoreDef& def, std::int64_t levelIdx,
                                                              SeededRandom& random,
                                                              const std::vector<Ref<Section>>* sectionsToAvoid) {
    const LevelDef* level = def.GetLevel(levelIdx);
    if (!level) return {};
    if (!level->forcedSections.empty()) return level->forcedSections;

    const ProgressionDef& progression = *def.GetProgression();
    // A copy, since the draws remove templates from it and the definitions must stay unchanged.
    std::vector<Ref<Section>> pool = progression.sections;
    if (sectionsToAvoid)
        std::erase_if(pool, [&](const Ref<Section>& s) { return Contains(*sectionsToAvoid, s.get()); });

    // Positions count over the whole level, fixed sections included.
    const int first = progression.initialSection ? 1 : 0;
    // With both fixed sections and a sectionCount of 5, positions 1 to 3 are drawn, making 5 in
    // all. With only the initial one, positions 1 to 4 are drawn. A count too small for the range
    // draws nothing.
    const int end = progression.finalSection ? level->sectionCount - 1 : level->sectionCount;
    std::vector<Ref<Section>> drawn;
    for (int position = first; position < end; ++position) {
        Ref<Section> s = DrawSection(*level, def, position, levelIdx, pool, random);
        if (s) drawn.push_back(s);
    }
    return drawn;
}

Ref<Section> LevelGenerator::DrawSection(const LevelDef& level, const CoreDef& coreDef, int index,
                                         std::int64_t levelIdx, std::vector<Ref<Section>>& currentSectionsPool,
                                         SeededRandom& random) {
    // The index is the position in the whole level. After an initial section the first draw is at
    // 1 and uses the alternate pool if it has entries; without one it starts at 0 and uses the
    // main pool.
    const auto& diffPool =
        index % 2 == 1 && !level.randomDiffPoolAlt.empty() ? level.randomDiffPoolAlt : level.randomDiffPool;
    const int difficulty = RandomPoolUtils::DrawElementFromPool(random, diffPool);

    std::vector<Ref<Section>> candidates = OfDifficulty(currentSectionsPool, difficulty);
    if (candidates.empty()) {
        Log::Info("No more section with diff " + std::to_string(difficulty));
        const auto& all = coreDef.GetProgression()->sections;
        candidates = OfDifficulty(all, difficulty);
        if (!candidates.empty()) {
            // Refills this difficulty from the full list, avoided and already used templates
            // included. If A and B are its only two, a third draw puts both back and the pick
            // below removes one, leaving the other for the fourth.
            currentSectionsPool.insert(currentSectionsPool.end(), candidates.begin(), candidates.end());
        } else {
            Log::Warning("No section with difficulty " + std::to_string(difficulty) + " found, referenced in level " +
                         std::to_string(levelIdx) + ". Will use random other difficulty");
            candidates = all;
        }
    }
    Ref<Section> pick = RandomExtensions::ListElem(random, candidates);
    if (!pick) return pick;  // no template at all: the error is logged by the pick
    // A pick from the any-difficulty fallback may already have left the pool, hence the test
    // before erasing. One entry is removed per draw.
    if (auto it = std::find(currentSectionsPool.begin(), currentSectionsPool.end(), pick);
        it != currentSectionsPool.end())
        currentSectionsPool.erase(it);
    return pick;
}

}  // namespace lapline
