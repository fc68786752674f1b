#pragma once
#include <memory>
#include <span>
#include <string>

#include "engine/core/Event.h"
#include "engine/platform/SystemLanguage.h"
#include "services/localization/LocaleDef.h"
#include "services/localization/LocalesList.h"
#include "toolkit/base/UniqueInstance.h"

namespace lapline {

class DebugGui;

// The game's single localization service: picks the locale of the device's language (or the first
// one), answers lookups and formatted lookups, and announces every language change.
class LocalizationManager : public UniqueInstance<LocalizationManager> {
    LAPLINE_COMPONENT(LocalizationManager, UniqueInstance<LocalizationManager>)
public:
    std::shared_ptr<LocalesList> localesList;  // authored
    bool autoSetLang = true;                    // authored: pick the device's language at creation

    // Raised after every successful language choice.
    Event<> OnLangChanged;

    // The locale in use; null until a language is set.
    const LocaleDef* CurrentLocale() const { return current_.get(); }

    // The first locale of `lang` in list order, else the first of the list (logged); Unknown
    // stands for the device's language. An empty list is an error and leaves no locale.
    void SetLanguage(SystemLanguage lang);
    std::string Localize(const std::string& key) const;
    // The key's text with {0}, {1}... replaced by `args`; a text that does not fit them is
    // warned about and returned as it is.
    std::string LocalizeFormat(const std::string& key, std::span<const std::string> args) const;
    // Makes `locale` current at once (authoring aid) and announces it.
    void TestLocale(std::shared_ptr<const LocaleDef> locale);
    // The language strip: "Lang :" and one button per locale, the current one green.
    void DrawDebug(DebugGui& gui);
    // Draws the strip when the authored showDebug asks for it.
    void OnDebugGui(DebugGui& gui);

    void Fields(FieldVisitor& v) override {
        Super::Fields(v);
        v("localesList", localesList);
        v("autoSetLang", autoSetLang);
        v("showDebug", showDebug);
    }

protected:
    void AwakeInstance() override;

private:
    std::shared_ptr<const LocaleDef> current_;
    bool showDebug = false;
};

}  // namespace lapline
