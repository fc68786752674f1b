#pragma once
#include <string>

namespace lapline {

class LocaleDef;

// Lookups of texts in a locale.
class LocalizationUtils {
public:
    static constexpr const char* noLocale = "#####";  // the text of any key without a locale
    static constexpr const char* empty = "";

    // "" for an empty key, "#####" without a locale, the locale's text, else "#key#" so that a
    // missing key shows in the interface.
    static std::string Localize(const LocaleDef* locale, const std::string& key);
};

}  // namespace lapline
