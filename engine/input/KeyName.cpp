/*
 * Maps keys to script names and back, both directions reading the same special-key table and the
 * same letter and digit strings.
 */
#include "engine/input/KeyName.h"

#include <array>

namespace lapline {
namespace {
struct Named { Key key; std::string_view name; };
constexpr std::array<Named, 9> kSpecial{{
    {Key::Escape, "escape"},
    {Key::Space, "space"},
    {Key::Enter, "enter"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Backspace, "backspace"},
    {Key::Unknown, "unknown"},
}};
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
}  // namespace

bool KeyFromName(std::string_view name, Key& out) {
    // An alias kept out of kSpecial, so KeyName still answers "escape" for this key.
    if (name == "back") {
        out = Key::Escape;
        return true;
    }
    for (const auto& n : kSpecial) {
        // The Unknown row serves KeyName alone; here the text "unknown" fails like any unmatched
        // name, leaving `out` untouched.
        if (n.key != Key::Unknown && n.name == name) {
            out = n.key;
            return true;
        }
    }
    if (name.size() == 1) {
        if (auto i = kLetters.find(name[0]); i != std::string_view::npos) {
            // "c" is found at 2 and gives Key::A + 2, so the enum must keep its letters
            // consecutive and in alphabetical order.
            out = static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(i));
            return true;
        }
        if (auto i = kDigits.find(name[0]); i != std::string_view::npos) {
            out = static_cast<Key>(static_cast<int>(Key::Digit0) + static_cast<int>(i));
            return true;
        }
    }
    return false;
}

std::string_view KeyName(Key key) {
    for (const auto& n : kSpecial)
        if (n.key == key) return n.name;
    const int k = static_cast<int>(key);
    // The result views one character inside kLetters with no terminator after it, so callers must
    // respect its size.
    if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z))
        return kLetters.substr(k - static_cast<int>(Key::A), 1);
    if (k >= static_cast<int>(Key::Digit0) && k <= static_cast<int>(Key::Digit9))
        return kDigits.substr(k - static_cast<int>(Key::Digit0), 1);
    return "unknown";
}

}  // namespace lapline
