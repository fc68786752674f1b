/*
 * Reads a text of one JSON object a line into timed WindowEvents and hands them out frame by
 * frame. Parse splits the text into lines, a LineParser checks a line and appends its entries, and
 * the entries are then sorted by frame. TakeDue walks the sorted list with a cursor, so that an
 * entry is given out once. The parser remembers finger positions from line to line, so one parser
 * serves the whole text, in file order, before the sort.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <map>

#include "engine/assets/JsonFields.h"
#include "engine/input/KeyName.h"
#include "engine/platform/SafeFile.h"

namespace lapline {
namespace {

// The action names stand here as well as in kActions: one missing here would be refused as unknown
// before the action is looked for.
constexpr std::string_view kMembers[] = {"frame", "touch", "x", "y", "finger", "key", "key_down", "key_up", "text"};
constexpr std::string_view kActions[] = {"touch", "key", "key_down", "key_up", "text"};
// The last frame a line may name: over a year at 60 frames a second, and far from any overflow
// (a "key" line also releases the key on the next frame).
constexpr std::int64_t kMaxFrame = 2147483647;
// Touch positions are pixels: a million is beyond any screen, and within the float range.
constexpr double kMaxPixel = 1e6;

bool IsPixel(const Json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return d >= -kMaxPixel && d <= kMaxPixel;
}

// Parses one line into entries; returns an empty string on success, else what is wrong.
class LineParser {
public:
    std::string Parse(std::string_view line, std::vector<InputScript::Entry>& out) {
        Json j;
        std::string parseError;
        if (!ParseJson(std::string(line), j, parseError)) return "not valid JSON (" + parseError + ")";
        if (!j.is_object()) return "expected a JSON object";
        // Unknown members fail the line, so a misspelt "finger" cannot pass as finger 0.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(std::begin(kMembers), std::end(kMembers), it.key()) == std::end(kMembers))
                return "unknown member \"" + it.key() + "\"";
        }
        const Json* frame = Find(j, "frame");
        if (!frame) return "missing \"frame\"";
        // An unsigned beyond the signed range reads as negative and is refused with the rest.
        if (!frame->is_number_integer() || frame->get<std::int64_t>() < 0 || frame->get<std::int64_t>() > kMaxFrame)
            return "\"frame\" must be a whole number of frames from 0 to " + std::to_string(kMaxFrame);
        const std::int64_t f = frame->get<std::int64_t>();

        std::string_view action;
        // Goes on after the first match, to refuse a line such as one with both "touch" and "key".
        for (auto a : kActions) {
            if (!Find(j, a)) continue;
            if (!action.empty()) return "a line holds one action, found \"" + std::string(action) + "\" and \"" +
                                        std::string(a) + "\"";
            action = a;
        }
        if (action.empty()) return "missing an action (\"touch\", \"key\", \"key_down\", \"key_up\" or \"text\")";
        if (action != "touch") {
            for (auto m : {"x", "y", "finger"})
                if (Find(j, m)) return "\"" + std::string(m) + "\" belongs to touch lines only";
            if (action == "text") return ParseText(j, f, out);
            return ParseKey(j, action, f, out);
        }
        return ParseTouch(j, f, out);
    }

private:
    // Null when the member is absent. The methods below dereference the result for their action
    // without a test, as Parse has found that member already.
    static const Json* Find(const Json& j, std::string_view name) {
        auto it = j.find(std::string(name));
        return it == j.end() ? nullptr : &*it;
    }

    std::string ParseKey(const Json& j, std::string_view action, std::int64_t f,
                         std::vector<InputScript::Entry>& out) {
        const Json& name = *Find(j, action);
        if (!name.is_string()) return "\"" + std::string(action) + "\" must be a key name";
        Key key;
        if (!KeyFromName(name.get<std::string>(), key)) return "unknown key \"" + name.get<std::string>() + "\"";
        WindowEvent e;
        e.key = key;
        // "key" passes both tests: at frame 90 it gives a KeyDown for 90 and a KeyUp for 91.
        // "key_down" and "key_up" pass one and stay on their own frame.
        if (action == "key" || action == "key_down") {
            e.type = WindowEvent::Type::KeyDown;
            out.push_back({f, e});
        }
        if (action == "key" || action == "key_up") {
            e.type = WindowEvent::Type::KeyUp;
            out.push_back({action == "key" ? f + 1 : f, e});
        }
        return {};
    }

    // Characters typed into a focused input field (UTF-8), as the system's text input sends them.
    static std::string ParseText(const Json& j, std::int64_t f, std::vector<InputScript::Entry>& out) {
        const Json& text = *Find(j, "text");
        if (!text.is_string()) return "\"text\" must be a string";
        WindowEvent e;
        e.type = WindowEvent::Type::TextInput;
        // The InputSystem adds this to the input string only while text input is on, so a line due
        // at another time types nothing.
        e.text = text.get<std::string>();
        out.push_back({f, e});
        return {};
    }

    // An "up" may leave out its position and then takes the finger's last one from an earlier line
    // of the file, whatever the frame numbers are: after a "down" at 270, 480 it ends at 270, 480.
    std::string ParseTouch(const Json& j, std::int64_t f, std::vector<InputScript::Entry>& out) {
        const Json& phase = *Find(j, "touch");
        if (!phase.is_string()) return "\"touch\" must be \"down\", \"move\" or \"up\"";
        const std::string p = phase.get<std::string>();
        WindowEvent e;
        if (p == "down") e.type = WindowEvent::Type::FingerDown;
        else if (p == "move") e.type = WindowEvent::Type::FingerMotion;
        else if (p == "up") e.type = WindowEvent::Type::FingerUp;
        else return "unknown touch \"" + p + "\" (expected \"down\", \"move\" or \"up\")";

        std::int64_t finger = 0;
        if (const Json* fj = Find(j, "finger")) {
            if (!fj->is_number_integer() || fj->get<std::int64_t>() < 0)
                return "\"finger\" must be a whole number, 0 or more";
            finger = fj->get<std::int64_t>();
        }
        const Json* x = Find(j, "x");
        const Json* y = Find(j, "y");
        if ((x == nullptr) != (y == nullptr)) return "a touch needs both \"x\" and \"y\"";
        if (x) {
            if (!IsPixel(*x) || !IsPixel(*y))
                return "\"x\" and \"y\" must be numbers (pixels) within a million of the origin";
            e.position = {x->get<float>(), y->get<float>()};
            last_[finger] = e.position;
        } else if (p != "up") {
            return "a touch " + p + " needs \"x\" and \"y\"";
        } else if (auto it = last_.find(finger); it != last_.end()) {
            e.position = it->second;
        } else {
            return "\"up\" without \"x\" and \"y\" for a finger that has no earlier position";
        }
        e.fingerId = finger;
        out.push_back({f, e});
        return {};
    }

    // The last position given for a finger, kept after its "up" too.
    std::map<std::int64_t, glm::vec2> last_;
};

}  // namespace

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::string text;
    if (!SafeFile::ReadAll(path, text)) {
        error = path + ": cannot read the input script";
        return false;
    }
    return Parse(text, path, out, error);
}

bool InputScript::Parse(std::string_view text, const std::string& fileName, InputScript& out, std::string& error) {
    // Collected apart from `out`, which keeps its old content when a line fails.
    std::vector<Entry> entries;
    LineParser parser;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    // With pos set to end + 1, the loop ends after the last line: "a\nb" has size 3 and pos goes
    // 0, 2, 4. A closing newline leaves one empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, so errors name the line of the file.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        if (std::string what = parser.Parse(line, entries); !what.empty()) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        }
    }
    // Stable, so lines of one frame keep file order and a "down" stays ahead of its "up". A sort
    // is needed as lines may come in any order, and a "key" entry for f + 1 can precede a later
    // line for f.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    out.entries_ = std::move(entries);
    out.next_ = 0;
    return true;
}

void InputScript::TakeDue(std::int64_t frame, std::vector<WindowEvent>& out) {
    while (next_ < entries_.size() && entries_[next_].frame <= frame) out.push_back(entries_[next_++].event);
}

}  // namespace lapline
