/*
 * Registers the JSON loader for ABCohortsDef assets during static initialisation.
 */
#include "services/abtests/ABCohortsDef.h"

#include "services/abtests/JsonDefinitionLoader.h"

namespace lapline {
namespace {
[[maybe_unused]] const bool registered = JsonDefinitionLoader<ABCohortsDef>::Register();
}
}  // namespace lapline
