// The --input script parser: any text is a script or an error naming its line; a script's entries
// come out in frame order.
#include "FuzzCommon.h"
#include "engine/input/InputScript.h"

using namespace lapline;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputScript script;
    std::string error;
    if (!InputScript::Parse(fuzz::Text(data, size), "fuzz.jsonl", script, error)) {
        if (error.rfind("fuzz.jsonl:", 0) != 0) fuzz::Broken("a script error does not name the file and line");
        return 0;
    }
    const auto& entries = script.entries();
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].frame < entries[i - 1].frame) fuzz::Broken("entries are not in frame order");
    // Every entry is handed out once, at its own frame (frames visited are only the due ones: a
    // script may name frames far ahead).
    std::vector<WindowEvent> events;
    for (const auto& entry : entries) {
        if (entry.frame < 0) fuzz::Broken("a negative frame");
        script.TakeDue(entry.frame, events);
    }
    if (events.size() != entries.size() || !script.finished()) fuzz::Broken("an entry was not handed out");
    return 0;
}
