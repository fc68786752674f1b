#pragma once
#include <span>
#include <string>
#include <string_view>

namespace lapline {

// Composite formatting of texts with numbered placeholders, as authored formats and translations
// write them: "{0}" is the first argument, "{1,4}" the second right-aligned in 4 characters,
// "{0,-6}" left-aligned; "{{" and "}}" are literal braces. Arguments arrive already as text.
class StringFormat {
public:
    // Fills `out` and returns true when the format fits the arguments; false (and `out` left
    // empty) for a malformed placeholder, a stray brace, an index beyond the arguments, or a
    // format specifier (":N0"), which texts here do not use.
    static bool TryFormat(std::string_view format, std::span<const std::string> args, std::string& out);
};

}  // namespace lapline
