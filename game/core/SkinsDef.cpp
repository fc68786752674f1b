#include "game/core/SkinsDef.h"

#include "engine/assets/JsonFields.h"
#include "game/core/DefinitionFile.h"

namespace lapline {

void SkinsDef::Validate(const std::string& file, ContentErrors& errors) const {
    if (!playerPrefab) errors.Error(file, "playerPrefab", "expected the player's car template");
    for (std::size_t i = 0; i < aiPrefabs.size(); ++i)
        if (!aiPrefabs[i]) errors.Error(file, "aiPrefabs[" + std::to_string(i) + "]", "expected a car template");
}

namespace {
[[maybe_unused]] const bool registered = DefinitionFile::RegisterAsset<SkinsDef>();
}

}  // namespace lapline
