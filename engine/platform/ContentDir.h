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
    static std::string Resolve(std::string_view relative);

    // The folder of content the build generates (atlas pages rasterised from SVG art...), without a
    // trailing slash: $LAPLINE_GENERATED_DIR, else a "content-gen" folder beside the executable,
    // else the build folder's content-gen this build was made from.
    static std::string GeneratedPath();
    // The file `relative` names: in the content folder when it is there, else in the generated
    // folder; empty (logged) for an unsafe path, empty (silently) when it is in neither.
    static std::string Find(std::string_view relative);
};

}  // namespace lapline
