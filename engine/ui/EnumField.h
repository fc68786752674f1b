#pragma once
#include <cstddef>
#include <string>

#include "engine/assets/FieldVisitor.h"

namespace lapline::ui {

// An enum field authored as one of its words ("type": "Filled") rather than a number; `words`
// lists the enumerators in order. An unknown word is reported to the visitor and leaves the value.
template <class E, std::size_t N>
void EnumField(FieldVisitor& v, const char* name, E& value, const char* const (&words)[N]) {
    const auto index = static_cast<std::size_t>(value);
    std::string word = index < N ? words[index] : words[0];
    v(name, word);
    if (!v.IsReading()) return;
    for (std::size_t k = 0; k < N; ++k) {
        if (word == words[k]) {
            value = static_cast<E>(k);
            return;
        }
    }
    std::string expected;
    for (std::size_t k = 0; k < N; ++k) expected += (k ? ", " : "") + std::string(words[k]);
    v.ReportError(std::string(name) + " is \"" + word + "\"; expected one of " + expected);
}

}  // namespace lapline::ui
