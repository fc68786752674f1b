#include "game/core/CoreDef.h"

#include "engine/assets/JsonFields.h"
#include "engine/core/Log.h"
#include "game/core/DefinitionFile.h"

namespace lapline {

// Entry k covers the indices from the sum of the levelCounts before it, up to (not including)
// that sum plus its own levelCount. The running start is kept in 64 bits so that large authored
// counts cannot wrap it around.
const LevelDef* CoreDef::GetLevel(std::int64_t index) const {
    if (!progression || progression->levels.empty()) {
        Log::Error("CoreDef.GetLevel: the level table is empty, level " + std::to_string(index) +
                   " has no definition");
        return nullptr;
    }
    const LevelDef* candidate = nullptr;
    std::int64_t start = 0;
    for (const LevelDef& level : progression->levels) {
        if (index < start) break;
        candidate = &level;
        start += level.levelCount;
    }
    return candidate ? candidate : &progression->levels.front();
}

void CoreDef::Validate(const std::string& file, ContentErrors& errors) const {
    if (!player.prefab) errors.Error(file, "player.prefab", "expected the Player template");
    if (!drawer.prefab) errors.Error(file, "drawer.prefab", "expected the RaceDrawer template");
    if (!skins) errors.Error(file, "skins", "expected a SkinsDef asset");
    if (!progression) errors.Error(file, "progression", "expected a ProgressionDef asset");
}

namespace {
[[maybe_unused]] const bool registered = DefinitionFile::RegisterAsset<CoreDef>();
}

}  // namespace lapline
