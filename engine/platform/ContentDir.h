#pragma once
#include <string>
#include <string_view>

namespace lapline {

// The folder of authored content (definitions, prefabs, sections, scenes, resources). Chosen, in
// order, by SetOverride (the executable's --content-dir), $LAPLINE_CONTENT_DIR, a "content" folder
// beside the executable, the source tree's content folder this build was made from.
class ContentDir {
public:
    // An empty path clears the override.
    static void SetOverride(std::string path);

    // The folder, without a trailing slash.
    static std::string Path();

    // Path() + "/" + relative. A path that is empty, absolute or has a ".." component is logged as
    // an error and the result is empty: authored names must stay inside the content folder.
    // Content made by the build (the UI's atlas pages) lives in the "generated" folder beside the
    // executable: a path missing from the content folder that exists there resolves to it.
    static std::string Resolve(std::string_view relative);

    // "<folder of the running executable>/generated", or empty when unknown.
    static std::string GeneratedPath();
};

}  // namespace lapline
