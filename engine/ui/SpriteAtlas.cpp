/*
 * Reads a JSON atlas description, loads its PNG pages as textures and cuts named sprites from
 * them. Pages are loaded before sprites because each sprite's rectangle is checked against the
 * size of the page it names. The first wrong field ends the load with null and a message naming
 * the path and the field, so a caller gets a whole atlas or none. A loader registered during
 * static initialisation lets the asset database reach the same code by type.
 */
#include "engine/ui/SpriteAtlas.h"

#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/render/Texture.h"
#include "engine/ui/BleedColours.h"
#include "engine/ui/Sprite.h"

namespace lapline::ui {
namespace {

// Copies exactly n JSON numbers into out, which must have room for them. On false, out may be
// partly written ([1, 2, "x", 4] sets two values), so callers read it only after true.
bool Numbers(const Json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

// Works in place on the image's own bytes, through the overload that takes a pointer and a size.
void BleedColours(lapline::Image& img) { BleedColours(img.data().data(), img.width(), img.height()); }

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path, std::string& error) {
    const std::string file = ContentDir::Find(path);
    std::string text;
    if (file.empty() || !SafeFile::ReadAll(file, text)) {
        error = "cannot read the sprite atlas " + path + " (looked in " + ContentDir::Path() +
                (ContentDir::GeneratedPath() != ContentDir::Path() ? " and " + ContentDir::GeneratedPath() : "") + ")";
        return nullptr;
    }
    Json doc;
    std::string parseError;
    if (!ParseJson(text, doc, parseError)) {
        error = path + ": not valid JSON: " + parseError;
        return nullptr;
    }
    // Returns a null pointer constant, so each check can set the error and leave Load in one
    // statement.
    auto fail = [&](const std::string& where, const std::string& what) {
        error = path + ": " + where + ": " + what;
        return nullptr;
    };
    // An empty list is refused too: a sprite that names no page uses page 0, which must therefore
    // exist.
    if (!doc.is_object() || !doc.contains("pages") || !doc["pages"].is_array() || doc["pages"].empty())
        return fail("pages", "expected a list of PNG file names");
    float pixelsPerUnit = 1.f;
    if (doc.contains("pixelsPerUnit")) {
        if (!doc["pixelsPerUnit"].is_number() || doc["pixelsPerUnit"].get<float>() <= 0.f)
            return fail("pixelsPerUnit", "expected a positive number");
        pixelsPerUnit = doc["pixelsPerUnit"].get<float>();
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    // Page names are relative to the atlas file: "ui/icons.json" gives "ui/". Without a slash,
    // npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    for (std::size_t i = 0; i < doc["pages"].size(); ++i) {
        const Json& p = doc["pages"][i];
        const std::string where = "pages[" + std::to_string(i) + "]";
        if (!p.is_string() || !SafeFile::IsSafeRelativePath(p.get<std::string>()))
            return fail(where, "expected a PNG file name beside the atlas");
        // The pixels must be bled before they are moved into the texture. Only a boolean true
        // under "bled" skips that step; a string "true" does not.
        Image img;
        std::string why;
        if (!Image::LoadPng(folder + p.get<std::string>(), img, why)) return fail(where, why);
        // The build bleeds the atlases it packs and says so; other atlases are bled here.
        if (!(doc.contains("bled") && doc["bled"].is_boolean() && doc["bled"].get<bool>())) BleedColours(img);
        // Mipmapped and smoothed: the art is drawn at the reference size and shown smaller.
        atlas->pages_.push_back(std::make_shared<Texture>(std::move(img), Texture::Filter::Bilinear, Texture::Wrap::Clamp));
    }
    if (!doc.contains("sprites") || !doc["sprites"].is_object()) return fail("sprites", "expected an object of sprites");
    for (const auto& [name, s] : doc["sprites"].items()) {
        const std::string where = "sprites." + name;
        if (!s.is_object()) return fail(where, "expected an object");
        // A page that is absent or not an integer counts as page 0; an integer out of range is an
        // error.
        const int page = s.contains("page") && s["page"].is_number_integer() ? s["page"].get<int>() : 0;
        if (page < 0 || page >= static_cast<int>(atlas->pages_.size())) return fail(where + ".page", "no such page");
        const auto& texture = atlas->pages_[static_cast<std::size_t>(page)];
        // The height serves the bounds check and the flip to bottom-up rows: on a page 256 high, a
        // rect at y 16 with height 64 starts at 256 - 16 - 64 = 176.
        const float pw = static_cast<float>(texture->image().width()), ph = static_cast<float>(texture->image().height());
        float r[4];
        if (!s.contains("rect") || !Numbers(s["rect"], 4, r)) return fail(where + ".rect", "expected [x, y, width, height]");
        // Touching the edge is allowed: on a page 256 wide, x 192 with width 64 passes and x 193
        // does not.
        if (r[0] < 0.f || r[1] < 0.f || r[2] <= 0.f || r[3] <= 0.f || r[0] + r[2] > pw || r[1] + r[3] > ph)
            return fail(where + ".rect", "outside the page");
        glm::vec4 border(0.f);
        if (s.contains("border")) {
            float b[4];
            if (!Numbers(s["border"], 4, b) || b[0] < 0.f || b[1] < 0.f || b[2] < 0.f || b[3] < 0.f ||
                b[0] + b[2] > r[2] || b[1] + b[3] > r[3])
                return fail(where + ".border", "expected [left, bottom, right, top] inside the sprite");
            border = {b[0], b[1], b[2], b[3]};
        }
        glm::vec2 pivot(0.5f);
        if (s.contains("pivot")) {
            float pv[2];
            if (!Numbers(s["pivot"], 2, pv)) return fail(where + ".pivot", "expected [x, y]");
            pivot = {pv[0], pv[1]};
        }
        // Rows counted from the top in the file; our pages (and uvs) start at the bottom.
        const Rect rect{r[0], ph - r[1] - r[3], r[2], r[3]};
        atlas->sprites_[name] = std::make_shared<Sprite>(texture, rect, border, pivot, pixelsPerUnit);
    }
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::Find(const std::string& name) const {
    // A lookup with find, since operator[] would add an empty entry for an unknown name.
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

namespace {
// The comma expression runs the registration for its effect and then yields true to initialise the
// constant.
[[maybe_unused]] const bool kLoader = (AssetDatabase::RegisterLoader<SpriteAtlas>(
                                           [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                                               return SpriteAtlas::Load(path, error);
                                           }),
                                       true);
}  // namespace

}  // namespace lapline::ui
