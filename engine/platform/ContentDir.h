#pragma once
#include <string>
#include <string_view>

namespace lapline {

// The folder of authored content (definitions, prefabs, sections, scenes, resources). Chosen, in
// order, by SetOverride (the executable's --content-dir), $LAPLINE_CONTENT_DIR, a "content" folder
// beside the executable, and then by where the executable runs from: inside the build folder it
// was linked in, the source tree's content folder; anywhere else (installed, or unpacked from the
// package), the install layout's folder relative to the executable, ../share/lapline/content.
class ContentDir {
public:
    // An empty path clears the override.
    static void SetOverride(std::string path);

    // The folder, without a trailing slash.
    static std::string Path();

    // Content made at build time (UI atlas pages rasterised from SVG...), laid out like the
    // authored folder: the build folder's generated-content folder in the build tree; installed,
    // it is merged into the content folder itself, so this is Path().
    static std::string GeneratedPath();

    // Path() + "/" + relative, or the generated file of that name when only it exists. A path
    // that is empty, absolute or has a ".." component is logged as an error and the result is
    // empty: authored names must stay inside the content folder.
    static std::string Resolve(std::string_view relative);

    // A path a person typed (relative to the working folder, or absolute) for a content file:
    // the name inside the content folder when it names a file there (either as a content name
    // or through the working folder), else empty.
    static std::string ContentNameOf(const std::string& typed);

    // The file `relative` names (Resolve: the content folder, else the generated content), or empty
    // when neither has it; an unsafe path is logged and gives empty too.
    static std::string Find(std::string_view relative);

    // The folder of the running executable, without a trailing slash (empty if unknown).
    static std::string ExecutableFolder();
};

}  // namespace lapline
