/*
 * Holds the current locale and passes lookups to LocalizationUtils. AwakeInstance or a debug
 * button calls SetLanguage, which picks a locale and raises OnLangChanged so that subscribers can
 * refresh; TestLocale sets one without choosing. Static initialisation also installs a translator
 * for toolkit widgets that uses the same locale.
 */
#include "services/localization/LocalizationManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceLanguage.h"
#include "services/localization/LocalizationUtils.h"
#include "toolkit/base/DebugGui.h"
#include "toolkit/base/StringFormat.h"
#include "toolkit/base/TextLocalizer.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(LocalizationManager);

namespace {
// Toolkit widgets (localized counter formats) translate through the registered manager.
[[maybe_unused]] const bool installed = [] {
    // The manager is looked up at each call, so the translator can be installed before one exists.
    // Until then a non-empty key gives "#####".
    TextLocalizer::Install([](const std::string& key) {
        const LocalizationManager* m = LocalizationManager::Instance();
        return LocalizationUtils::Localize(m ? m->CurrentLocale() : nullptr, key);
    });
    return true;
}();
}  // namespace

void LocalizationManager::AwakeInstance() {
    // Without autoSetLang no locale is current until SetLanguage or TestLocale is called.
    if (autoSetLang) SetLanguage(DeviceLanguage::Current());
}

void LocalizationManager::SetLanguage(SystemLanguage lang) {
    // Cleared first, so a failure below leaves no locale instead of the previous one, and the test
    // after the loop can tell whether a match was found.
    current_.reset();
    if (!localesList || localesList->locales.empty()) {
        Log::Error("No locale defined");
        return;
    }
    if (lang == SystemLanguage::Unknown) lang = DeviceLanguage::Current();
    for (const auto& locale : localesList->locales) {
        if (locale && locale->language == lang) {
            current_ = locale;
            break;
        }
    }
    if (!current_) {
        current_ = localesList->locales.front();
        // The search skips null entries, but the fallback takes the first slot as it is, which can
        // be null even in a non-empty list. No change is announced then.
        if (!current_) {
            Log::Error("No locale defined");
            return;
        }
        Log::Info(std::string("No specific locale found for language") + SystemLanguages::Name(lang) +
                  ". Using default : " + SystemLanguages::Name(current_->language));
    }
    OnLangChanged.Invoke();
}

std::string LocalizationManager::Localize(const std::string& key) const {
    return LocalizationUtils::Localize(CurrentLocale(), key);
}

std::string LocalizationManager::LocalizeFormat(const std::string& key, std::span<const std::string> args) const {
    std::string text = Localize(key);
    std::string formatted;
    if (!StringFormat::TryFormat(text, args, formatted)) {
        Log::Warning("Locale key " + key + " does not match the required format");
        return text;
    }
    return formatted;
}

void LocalizationManager::TestLocale(std::shared_ptr<const LocaleDef> locale) {
    // The locale need not be in localesList. A null one is accepted and makes lookups of non-empty
    // keys give "#####".
    current_ = std::move(locale);
    OnLangChanged.Invoke();
}

void LocalizationManager::DrawDebug(DebugGui& gui) {
    gui.BeginHorizontal();
    gui.Label("Lang :");
    if (localesList) {
        // A press changes the language, which may not change the list: walk a copy anyway.
        const auto locales = localesList->locales;
        for (const auto& locale : locales) {
            if (!locale) continue;
            // Compared by pointer, so a locale set through TestLocale from outside the list leaves
            // the buttons white.
            const Color color = locale == current_ ? Color::Green() : Color::White();
            if (gui.Button(locale->languageCode, color)) SetLanguage(locale->language);
        }
    }
    gui.EndHorizontal();
}

void LocalizationManager::OnDebugGui(DebugGui& gui) {
    if (showDebug) DrawDebug(gui);
}

}  // namespace lapline
