#include "services/localization/LocaleDef.h"

#include "services/abtests/JsonDefinitionLoader.h"
#include "services/localization/LocalizationManager.h"

namespace lapline {
namespace {
[[maybe_unused]] const bool registered = JsonDefinitionLoader<LocaleDef>::Register();
}

void LocaleDef::Test() {
    auto* manager = LocalizationManager::Instance();
    if (!manager) return;
    // Locales live in shared handles (the asset database's or the list's); one made otherwise
    // cannot be kept current beyond this call.
    if (auto self = weak_from_this().lock()) manager->TestLocale(std::move(self));
    else Log::Warning("Locale " + languageCode + " is not a shared asset and cannot be made current");
}

}  // namespace lapline
