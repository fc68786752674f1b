#pragma once
#include <string>
#include <string_view>

namespace lapline {

// The persistent-data folder holding the player's files (saved record, preference store,
// analytics log). Chosen, in order, by SetOverride (the executable's --data-dir),
// $LAPLINE_DATA_DIR, $XDG_DATA_HOME/lapline, ~/.local/share/lapline. Created on first use.
class DataDir {
public:
    // An empty path clears the override.
    static void SetOverride(std::string path);

    // The folder, without a trailing slash; created if it does not exist yet.
    static std::string Path();

    // Path() + "/" + subPath. A subPath that is empty, absolute or has a ".." component would
    // leave the folder: it is logged as an error and the result is empty.
    static std::string Resolve(std::string_view subPath);
};

}  // namespace lapline
