#pragma once
// Names of parameterised test cases made from words: gtest accepts only letters, digits and '_',
// so everything else becomes one '_' ("A, onforb" -> "A_onforb", "0.5" -> "0_5", "-1" -> "minus1").
#include <cctype>
#include <string>
#include <string_view>

namespace lapline::test {

inline std::string ParamName(std::string_view words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(words[i]);
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else if (c == '-' && i + 1 < words.size() && std::isdigit(static_cast<unsigned char>(words[i + 1]))) {
            if (!out.empty() && out.back() != '_') out += '_';
            out += "minus";
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "empty" : out;
}

}  // namespace lapline::test
