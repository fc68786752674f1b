/*
 * Expands numbered placeholders in one left-to-right pass over the format, with a single index
 * that the helpers advance by reference. Doubled braces are tested before a placeholder is parsed,
 * and each failure goes through one lambda that empties the output.
 */
#include "toolkit/base/StringFormat.h"

#include <cctype>
#include <cstdlib>

namespace lapline {
namespace {
bool ReadNumber(std::string_view s, std::size_t& i, long& n) {
    const std::size_t from = i;
    n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        n = n * 10 + (s[i] - '0');
        // Tested after each digit, so n stays near ten million at most and cannot overflow even a
        // 32-bit long; 1000000 itself still passes.
        if (n > 1000000) return false;
        ++i;
    }
    // Reading no digit counts as failure, which rejects "{}" and "{0,}".
    return i > from;
}
void SkipSpaces(std::string_view s, std::size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
}
}  // namespace

bool StringFormat::TryFormat(std::string_view format, std::span<const std::string> args, std::string& out) {
    // Written straight into the caller's string, which keeps its storage from one call to the
    // next (a counter formatting each new value allocates nothing once it has grown); emptied
    // again when the format turns out not to fit.
    out.clear();
    // The output must not be one of the arguments or back the format view, because it is cleared
    // before either is read.
    std::string& result = out;
    const auto fail = [&out] {
        out.clear();
        return false;
    };
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                result += '}';
                i += 2;
                continue;
            }
            return fail();
        }
        if (c != '{') {
            result += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            result += '{';
            i += 2;
            continue;
        }
        ++i;
        long index = 0;
        SkipSpaces(format, i);
        if (!ReadNumber(format, i, index)) return fail();
        SkipSpaces(format, i);
        long width = 0;
        bool left = false;
        if (i < format.size() && format[i] == ',') {
            ++i;
            SkipSpaces(format, i);
            if (i < format.size() && format[i] == '-') {
                left = true;
                ++i;
            }
            if (!ReadNumber(format, i, width)) return fail();
            SkipSpaces(format, i);
        }
        if (i >= format.size() || format[i] != '}') return fail();
        ++i;
        if (index >= static_cast<long>(args.size())) return fail();
        const std::string& arg = args[static_cast<std::size_t>(index)];
        // Compared before subtracting because the sizes are unsigned: width 4 with "12" pads 2,
        // while an argument longer than the width pads 0 and is not cut.
        const std::size_t pad = static_cast<std::size_t>(width) > arg.size() ? static_cast<std::size_t>(width) - arg.size() : 0;
        if (!left) result.append(pad, ' ');
        result += arg;
        if (left) result.append(pad, ' ');
    }
    return true;
}

}  // namespace lapline
