#pragma once
#include <map>
#include <memory>
#include <string>

namespace lapline {

class Mesh;
class Texture;

// The procedural meshes and textures, named in content like files:
//   "builtin:NAME" or "builtin:NAME?key=value&key=value"
// Meshes: box (size=x,y,z or one number), cylinder / cone (radius, height, segments),
// sphere (radius, slices, stacks), plane (width, depth, cells), quad (width, height),
// car (color). Textures: checker (size, cells, a, b, filter), stripes (size, count, a, b,
// across=u|v, filter), dot (size), solid (color); filter=point (crisp, the default) or
// filter=bilinear (smoothed and mipmapped: no shimmer on ground seen from afar). Colours are "#rrggbb" or "#rrggbbaa"; unset values take the shapes'
// defaults. These loaders are registered with the AssetDatabase, which shares one object per path.
class BuiltinAssets {
public:
    static std::shared_ptr<Mesh> LoadMesh(const std::string& path, std::string& error);
    static std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string& error);

    // Splits "builtin:NAME?k=v&k=v"; false with `error` set when it is not of that form.
    static bool Parse(const std::string& path, std::string& name, std::map<std::string, std::string>& params,
                      std::string& error);
};

}  // namespace lapline
