#include "engine/platform/DeviceLanguage.h"

#include <SDL.h>

#include "engine/platform/LaunchOptions.h"

namespace lapline {

std::string DeviceLanguage::PreferredCode() {
    // Needs no SDL subsystem: on desktops SDL reads the locale environment (LANGUAGE, LC_ALL,
    // LC_MESSAGES, LANG), on phones it asks the system.
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string code;
    if (locales[0].language) {
        code = locales[0].language;
        if (locales[0].country) code += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
    return code;
}

SystemLanguage DeviceLanguage::Current() {
    const std::string& forced = LaunchOptions::Current().lang;
    return SystemLanguages::FromCode(forced.empty() ? PreferredCode() : forced);
}

}  // namespace lapline
