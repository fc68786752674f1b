/*
 * Registers the strict JSON loader for MetaDef assets during static initialisation.
 */
#include "game/core/MetaDef.h"

#include "game/core/DefinitionFile.h"

namespace lapline {
namespace {
[[maybe_unused]] const bool registered = DefinitionFile::RegisterAsset<MetaDef>();
}
}  // namespace lapline
