#pragma once
#include <string>
#include <string_view>

namespace lapline {

// The languages a device reports, with the values mainstream engines give them (saved and authored
// data store the number, so the values never change).
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Hindi = 43,
};

// Names and language codes of SystemLanguage values.
class SystemLanguages {
public:
    // The enumerator's name ("English", "SerboCroatian"); "Unknown" for a value outside the list.
    static const char* Name(SystemLanguage language);

    // The language of a locale code as systems write it: "fr", "pt_BR", "pt-BR", "de_DE.UTF-8",
    // "zh-Hant-TW", "sr@latin". Matched on the language subtag (ISO 639-1, with the older codes
    // "iw", "in" and "no"); Chinese picks simplified or traditional from its script or region.
    // Unknown for anything else, "C" and "POSIX" included.
    static SystemLanguage FromCode(std::string_view code);
};

}  // namespace lapline
