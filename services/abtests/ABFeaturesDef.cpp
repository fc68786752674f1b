/*
 * Registers the JSON loader for ABFeaturesDef assets during static initialisation.
 */
#include "services/abtests/ABFeaturesDef.h"

#include "services/abtests/JsonDefinitionLoader.h"

namespace lapline {
namespace {
[[maybe_unused]] const bool registered = JsonDefinitionLoader<ABFeaturesDef>::Register();
}
}  // namespace lapline
