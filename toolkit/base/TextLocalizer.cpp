/*
 * Keeps one process-wide lookup in a function-local static, so it exists by the first Install or
 * Localize; installing again replaces it.
 */
#include "toolkit/base/TextLocalizer.h"

namespace lapline {

TextLocalizer::Lookup& TextLocalizer::Current() {
    static Lookup lookup;
    return lookup;
}

std::string TextLocalizer::Localize(const std::string& key) {
    if (key.empty()) return {};
    const Lookup& lookup = Current();
    return lookup ? lookup(key) : std::string("#####");
}

void TextLocalizer::Install(Lookup lookup) { Current() = std::move(lookup); }

}  // namespace lapline
