/*
 * Turns language values into names and locale codes into language values by lookup in two constant
 * tables. A name is found by using the enumerator's number as an index, while a code is cut down
 * to its language subtag, lowercased and compared with the entries in turn. Chinese is decided
 * before the table search, because its result depends on the subtags after the language. Neither
 * direction keeps state or raises an error: input without a match gives Unknown.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace lapline {
namespace {

// Position i holds the name of the enumerator with value i, so the order must follow the enum:
// Hindi comes after Unknown because its value is 43.
constexpr std::array<const char*, 44> kNames = {
    "Afrikaans", "Arabic",  "Basque",     "Belarusian", "Bulgarian",  "Catalan",     "Chinese",
    "Czech",     "Danish",  "Dutch",      "English",    "Estonian",   "Faroese",     "Finnish",
    "French",    "German",  "Greek",      "Hebrew",     "Hungarian",  "Icelandic",   "Indonesian",
    "Italian",   "Japanese", "Korean",    "Latvian",    "Lithuanian", "Norwegian",   "Polish",
    "Portuguese", "Romanian", "Russian",  "SerboCroatian", "Slovak",  "Slovenian",   "Spanish",
    "Swedish",   "Thai",    "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown", "Hindi",
};

using L = SystemLanguage;
// Codes are in lower case because they are compared exactly with lowercased input. Several codes
// may share a language, as "he" and "iw" do.
constexpr std::pair<const char*, SystemLanguage> kCodes[] = {
    {"af", L::Afrikaans}, {"ar", L::Arabic},     {"eu", L::Basque},     {"be", L::Belarusian},
    {"bg", L::Bulgarian}, {"ca", L::Catalan},    {"cs", L::Czech},      {"da", L::Danish},
    {"nl", L::Dutch},     {"en", L::English},    {"et", L::Estonian},   {"fo", L::Faroese},
    {"fi", L::Finnish},   {"fr", L::French},     {"de", L::German},     {"el", L::Greek},
    {"he", L::Hebrew},    {"iw", L::Hebrew},     {"hu", L::Hungarian},  {"is", L::Icelandic},
    {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},   {"ja", L::Japanese},
    {"ko", L::Korean},    {"lv", L::Latvian},    {"lt", L::Lithuanian}, {"no", L::Norwegian},
    {"nb", L::Norwegian}, {"nn", L::Norwegian},  {"pl", L::Polish},     {"pt", L::Portuguese},
    {"ro", L::Romanian},  {"ru", L::Russian},    {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
    {"bs", L::SerboCroatian}, {"sh", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian},
    {"es", L::Spanish},   {"sv", L::Swedish},    {"th", L::Thai},       {"tr", L::Turkish},
    {"uk", L::Ukrainian}, {"vi", L::Vietnamese}, {"hi", L::Hindi},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char keeps bytes above 0x7F within the range tolower accepts.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const char* SystemLanguages::Name(SystemLanguage language) {
    const int i = static_cast<int>(language);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(i)] : "Unknown";
}

SystemLanguage SystemLanguages::FromCode(std::string_view code) {
    // Drop the encoding and modifier ("de_DE.UTF-8", "sr_RS@latin"), then split the subtags.
    code = code.substr(0, std::min(code.find('.'), code.find('@')));
    const std::string lower = Lower(code);
    // Without a separator this is npos, and substr(0, npos) then takes the whole code as the
    // language.
    const std::size_t cut = lower.find_first_of("-_");
    const std::string lang = lower.substr(0, cut);
    if (lang == "zh") {
        // "zh_TW" leaves "_tw" and gives traditional; a bare "zh" leaves nothing to match and
        // gives simplified.
        const std::string rest = cut == std::string::npos ? "" : lower.substr(cut);
        for (const char* traditional : {"hant", "tw", "hk", "mo"}) {
            if (rest.find(traditional) != std::string::npos) return L::ChineseTraditional;
        }
        return L::ChineseSimplified;
    }
    for (const auto& [c, l] : kCodes) {
        if (lang == c) return l;
    }
    return L::Unknown;
}

}  // namespace lapline
