#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lapline {

// The game's built-in resources, read by name from the content folder's "resources" folder.
// A name is looked up as "<name>.json", then "<name>.txt", then the bare name.
class Resources {
public:
    // False when no such resource exists (not an error: callers decide) or it cannot be read
    // (logged). `out` is left empty on failure.
    static bool LoadText(std::string_view name, std::string& out);

    // LoadText, then JSON parsing. A resource that is not valid JSON is logged as an error naming
    // the file and the parser's reason; `error`, when given, receives the same reason, or
    // "resource <name> not found" when it is absent.
    static bool LoadJson(std::string_view name, nlohmann::json& out, std::string* error = nullptr);

    // The file LoadText would read for `name`, or empty when there is none.
    static std::string Find(std::string_view name);
};

}  // namespace lapline
