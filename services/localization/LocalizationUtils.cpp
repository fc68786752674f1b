/*
 * Resolves one key against one locale; the empty key is tested first, so it gives `empty` even
 * without a locale.
 */
#include "services/localization/LocalizationUtils.h"

#include "services/localization/LocaleDef.h"

namespace lapline {

std::string LocalizationUtils::Localize(const LocaleDef* locale, const std::string& key) {
    if (key.empty()) return empty;
    if (!locale) return noLocale;
    if (const std::string* text = locale->keys.Find(key)) return *text;
    return "#" + key + "#";
}

}  // namespace lapline
