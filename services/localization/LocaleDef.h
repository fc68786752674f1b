#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/platform/SystemLanguage.h"
#include "toolkit/persistence/SerializableDictionary.h"

namespace lapline {

// The texts of one locale, by key.
class KeysDic : public SerializableDictionary<std::string, std::string> {};

// One locale as authored (content/defs/locales/*.json): the language it serves, the short code
// shown on the debug language buttons, and its key-to-text table.
class LocaleDef : public Asset, public std::enable_shared_from_this<LocaleDef> {
public:
    SystemLanguage language = SystemLanguage::Unknown;
    std::string languageCode;
    KeysDic keys;

    void Fields(FieldVisitor& v) {
        v("language", language);
        v("languageCode", languageCode);
        v("keys", keys);
    }

    // Makes this locale the current one (authoring aid); does nothing without a LocalizationManager.
    void Test();
};

}  // namespace lapline
