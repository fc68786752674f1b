/*
 * Builds meshes and textures from text paths that name a shape and its parameters. Parse splits
 * the path into a name and a key-value map, and Params then reads typed values from that map,
 * noting which keys were asked for and the first error. The shape is generated only once Done
 * confirms that all parameters were valid and recognised. Loaders registered during static
 * initialisation connect this to AssetDatabase. Failures come back as a null pointer with a
 * message in the shared error string.
 */
#include "engine/render/BuiltinAssets.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/Asset.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/render/Texture.h"

namespace lapline {
namespace {

constexpr const char* kPrefix = "builtin:";

// Reads the parameters a shape accepts, reporting the first that is unknown or malformed.
class Params {
public:
    // Keeps references to the map and the error string, so both must outlive this object. The
    // error must be empty at the start, since Done takes any text in it as a failure.
    Params(const std::map<std::string, std::string>& values, std::string& error) : values_(values), error_(error) {}

    // A missing key gives the fallback without an error. A malformed value gives it too, but
    // records the error, so Done later stops the asset from being built.
    float Float(const char* key, float fallback) {
        const std::string* s = Take(key);
        if (!s) return fallback;
        char* end = nullptr;
        float f = std::strtof(s->c_str(), &end);
        // strtof stops at the first character it cannot use, so "1.5x" leaves end at 'x' and is
        // refused. An empty value needs its own test because end then already points at the
        // terminator.
        if (s->empty() || *end != '\0') return Fail(key, "a number"), fallback;
        return f;
    }
    // The bounds are inclusive. A number too large for long is clamped by strtol to the end of its
    // range and so fails the bounds check.
    int Int(const char* key, int fallback, int lo, int hi) {
        const std::string* s = Take(key);
        if (!s) return fallback;
        char* end = nullptr;
        long v = std::strtol(s->c_str(), &end, 10);
        if (s->empty() || *end != '\0' || v < lo || v > hi) {
            return Fail(key, ("a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str()), fallback;
        }
        return static_cast<int>(v);
    }
    glm::vec3 Vec3(const char* key, glm::vec3 fallback) {
        const std::string* s = Take(key);
        if (!s) return fallback;
        float x, y, z;
        char tail;
        // The extra %c catches trailing text: "1,2,3" converts three items, but "1,2,3x" converts
        // four and is refused.
        if (std::sscanf(s->c_str(), "%f,%f,%f%c", &x, &y, &z, &tail) == 3) return {x, y, z};
        // A single number fills all three components, so "2" means (2, 2, 2). "1,2" is refused
        // because the comma is read as a second item.
        if (std::sscanf(s->c_str(), "%f%c", &x, &tail) == 1) return glm::vec3(x);
        return Fail(key, "x,y,z or one number"), fallback;
    }
    glm::vec4 Colour(const char* key, glm::vec4 fallback) {
        const std::string* s = Take(key);
        if (!s) return fallback;
        // The leading '#' is optional.
        std::string hex = !s->empty() && (*s)[0] == '#' ? s->substr(1) : *s;
        unsigned r, g, b, a = 255;
        char tail;
        // The length is checked first because %02x would also accept a single digit. "ff8000"
        // gives 255, 128, 0 with alpha left at 255, or about (1, 0.5, 0, 1) after the division.
        bool ok = (hex.size() == 6 && std::sscanf(hex.c_str(), "%02x%02x%02x%c", &r, &g, &b, &tail) == 3) ||
                  (hex.size() == 8 && std::sscanf(hex.c_str(), "%02x%02x%02x%02x%c", &r, &g, &b, &a, &tail) == 4);
        if (!ok) return Fail(key, "a colour #rrggbb or #rrggbbaa"), fallback;
        return glm::vec4(r, g, b, a) / 255.f;
    }
    std::string Word(const char* key, const std::set<std::string>& allowed, std::string fallback) {
        const std::string* s = Take(key);
        if (!s) return fallback;
        if (!allowed.count(*s)) return Fail(key, "one of the listed words"), fallback;
        return *s;
    }
    // True when every parameter given was read and well formed.
    bool Done() {
        // Call this after reading every parameter the shape accepts, since a key not yet asked for
        // is reported as unknown. A malformed value takes precedence over an unknown key.
        if (!error_.empty()) return false;
        for (const auto& [k, v] : values_) {
            if (!used_.count(k)) {
                error_ = "unknown parameter '" + k + "'";
                return false;
            }
        }
        return true;
    }

private:
    const std::string* Take(const char* key) {
        // Marked as used even when the key is absent; this records what the shape accepts, not
        // what was given.
        used_.insert(key);
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    void Fail(const char* key, const char* expected) {
        // Keeps the first message, so later failures do not hide it.
        if (error_.empty()) error_ = std::string("parameter '") + key + "' must be " + expected;
    }
    const std::map<std::string, std::string>& values_;
    std::string& error_;
    std::set<std::string> used_;
};

const glm::vec4 kWhite(1.f), kBlack(0.f, 0.f, 0.f, 1.f);

// Initialising this constant runs the lambda, which registers both loaders without an explicit
// call; the value itself is not needed.
[[maybe_unused]] const bool registered = [] {
    AssetDatabase::RegisterLoader<Mesh>(
        [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> { return BuiltinAssets::LoadMesh(path, error); });
    AssetDatabase::RegisterLoader<Texture>(
        [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> { return BuiltinAssets::LoadTexture(path, error); });
    return true;
}();

}  // namespace

// Checks only the form of the path; whether the name and keys mean anything is left to the
// loaders. "builtin:box?size=2" gives the name "box" and one parameter, size = "2". On failure the
// outputs may be partly filled.
bool BuiltinAssets::Parse(const std::string& path, std::string& name, std::map<std::string, std::string>& params,
                          std::string& error) {
    params.clear();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (path.rfind(kPrefix, 0) != 0) {
        error = "not a built-in asset (expected \"builtin:NAME?key=value\")";
        return false;
    }
    const std::string rest = path.substr(std::char_traits<char>::length(kPrefix));
    const std::size_t q = rest.find('?');
    name = rest.substr(0, q);
    if (name.empty()) {
        error = "no built-in asset name";
        return false;
    }
    if (q == std::string::npos) return true;
    std::size_t start = q + 1;
    // The <= lets an empty last piece through to be refused, so "box?" and "box?size=2&" are both
    // malformed.
    while (start <= rest.size()) {
        std::size_t amp = rest.find('&', start);
        const std::string pair = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        const std::size_t eq = pair.find('=');
        // The key must not be empty, but the value may be; the typed readers decide whether to
        // accept that.
        if (eq == std::string::npos || eq == 0) {
            error = "malformed parameter '" + pair + "' (expected key=value)";
            return false;
        }
        // A repeated key overwrites the earlier value. Only the first '=' separates, so the value
        // may contain others.
        params[pair.substr(0, eq)] = pair.substr(eq + 1);
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return true;
}

// Each branch reads all its parameters before calling Done, and mesh stays null when Done refuses.
std::shared_ptr<Mesh> BuiltinAssets::LoadMesh(const std::string& path, std::string& error) {
    std::string name;
    std::map<std::string, std::string> values;
    if (!Parse(path, name, values, error)) return nullptr;
    Params p(values, error);
    std::shared_ptr<Mesh> mesh;
    if (name == "box") {
        glm::vec3 size = p.Vec3("size", glm::vec3(1.f));
        if (p.Done()) mesh = ProceduralMeshes::Box(size);
    } else if (name == "cylinder" || name == "cone") {
        const bool cyl = name == "cylinder";
        // The default height depends on the shape: 2 for a cylinder, 1 for a cone.
        float r = p.Float("radius", 0.5f), h = p.Float("height", cyl ? 2.f : 1.f);
        int seg = p.Int("segments", 24, 3, 256);
        if (p.Done()) mesh = cyl ? ProceduralMeshes::Cylinder(r, h, seg) : ProceduralMeshes::Cone(r, h, seg);
    } else if (name == "sphere") {
        float r = p.Float("radius", 0.5f);
        int slices = p.Int("slices", 24, 3, 256), stacks = p.Int("stacks", 16, 2, 256);
        if (p.Done()) mesh = ProceduralMeshes::Sphere(r, slices, stacks);
    } else if (name == "plane") {
        float w = p.Float("width", 10.f), d = p.Float("depth", 10.f);
        int cells = p.Int("cells", 10, 1, 1024);
        if (p.Done()) mesh = ProceduralMeshes::Plane(w, d, cells);
    } else if (name == "quad") {
        float w = p.Float("width", 1.f), h = p.Float("height", 1.f);
        if (p.Done()) mesh = ProceduralMeshes::Quad(w, h);
    } else if (name == "car") {
        glm::vec4 c = p.Colour("color", kWhite);
        if (p.Done()) mesh = ProceduralMeshes::Car(c);
    } else {
        // Params are not checked for an unknown name, so the message is about the name alone.
        error = "no built-in mesh '" + name + "' (box, cylinder, cone, sphere, plane, quad, car)";
    }
    return mesh;
}

// Follows the same pattern as LoadMesh: parse, read, confirm with Done, then generate.
std::shared_ptr<Texture> BuiltinAssets::LoadTexture(const std::string& path, std::string& error) {
    std::string name;
    std::map<std::string, std::string> values;
    if (!Parse(path, name, values, error)) return nullptr;
    Params p(values, error);
    std::shared_ptr<Texture> tex;
    if (name == "checker") {
        int size = p.Int("size", 64, 1, 4096), cells = p.Int("cells", 8, 1, 4096);
        glm::vec4 a = p.Colour("a", kWhite), b = p.Colour("b", kBlack);
        const std::string filter = p.Word("filter", {"point", "bilinear"}, "point");
        if (p.Done()) {
            tex = Texture::Checker(size, cells, a, b);
            // The filter is changed only for bilinear; with "point" the texture is left as the
            // generator made it.
            if (filter == "bilinear") tex->SetFilter(Texture::Filter::Bilinear);
        }
    } else if (name == "stripes") {
        int size = p.Int("size", 64, 1, 4096), count = p.Int("count", 8, 1, 4096);
        glm::vec4 a = p.Colour("a", kWhite), b = p.Colour("b", kBlack);
        std::string across = p.Word("across", {"u", "v"}, "u");
        const std::string filter = p.Word("filter", {"point", "bilinear"}, "point");
        if (p.Done()) {
            // Word has limited the value to "u" or "v", so comparing with "u" settles the
            // direction.
            tex = Texture::Stripes(size, count, a, b, across == "u");
            if (filter == "bilinear") tex->SetFilter(Texture::Filter::Bilinear);
        }
    } else if (name == "dot") {
        int size = p.Int("size", 32, 1, 4096);
        if (p.Done()) tex = Texture::SoftDot(size);
    } else if (name == "solid") {
        glm::vec4 c = p.Colour("color", kWhite);
        if (p.Done()) tex = Texture::Solid(c);
    } else {
        error = "no built-in texture '" + name + "' (checker, stripes, dot, solid)";
    }
    return tex;
}

}  // namespace lapline
