#pragma once
#include <functional>
#include <string>

namespace lapline {

// How toolkit widgets translate a key without depending on the services above them: the
// localization service installs its lookup here. Until it does, every key reads as a text with no
// locale.
class TextLocalizer {
public:
    using Lookup = std::function<std::string(const std::string& key)>;

    // The current locale's text of `key`: "" for an empty key, "#####" when no lookup is
    // installed, else what the installed lookup answers.
    static std::string Localize(const std::string& key);
    static void Install(Lookup lookup);

private:
    static Lookup& Current();
};

}  // namespace lapline
