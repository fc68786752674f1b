/*
 * Registers the JSON loader for LocalesList as a side effect of static initialisation.
 */
#include "services/localization/LocalesList.h"

#include "services/abtests/JsonDefinitionLoader.h"

namespace lapline {
namespace {
[[maybe_unused]] const bool registered = JsonDefinitionLoader<LocalesList>::Register();
}
}  // namespace lapline
