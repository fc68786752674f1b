#pragma once
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace lapline {

// The language the player's device is set to.
class DeviceLanguage {
public:
    // The first of the system's preferred locales as a code ("fr", "pt_BR"), or empty when the
    // system names none.
    static std::string PreferredCode();

    // The device's language: the --lang flag when given, else the first preferred locale; Unknown
    // when neither names a known language.
    static SystemLanguage Current();
};

}  // namespace lapline
