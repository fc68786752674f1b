#include "game/core/ProgressionDef.h"

#include "engine/assets/JsonFields.h"
#include "game/core/DefinitionFile.h"

namespace lapline {

void ProgressionDef::Validate(const std::string& file, ContentErrors& errors) const {
    if (levels.empty()) errors.Error(file, "levels", "expected at least one level");
    auto checkList = [&](const std::vector<Ref<Section>>& list, const std::string& path) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i]) errors.Error(file, path + "[" + std::to_string(i) + "]", "expected a section template");
    };
    checkList(sections, "sections");
    for (std::size_t i = 0; i < levels.size(); ++i)
        checkList(levels[i].forcedSections, "levels[" + std::to_string(i) + "].forcedSections");
}

namespace {
[[maybe_unused]] const bool registered = DefinitionFile::RegisterAsset<ProgressionDef>();
}

}  // namespace lapline
