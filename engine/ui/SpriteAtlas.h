#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace lapline {
class Image;
class Texture;
}

namespace lapline::ui {

class Sprite;

// Gives every fully transparent pixel the colour of the nearest visible one (alpha untouched).
// Pictures are blended with straight alpha: smoothing and mipmaps mix a sprite's edge with its
// transparent surroundings, which image tools leave black, and that would draw a dark rim.
// Breadth first from all visible pixels at once in index order (rows bottom first, as Image
// stores them); a pixel reached from several sides at the same distance takes the colour of the
// first to reach it. Done on each page loaded, unless the atlas says "bled": true (the packer
// did it at build time, on the same rows in the same order).
void BleedColours(lapline::Image& img);

// A set of sprites packed on PNG pages, described by one JSON file:
//   {
//     "pages": ["icons_0.png"],          // beside the JSON file
//     "pixelsPerUnit": 1,                // optional: page pixels per canvas unit
//     "bled": true,                      // optional: the pages' colours are bled already
//     "sprites": {
//       "coin":  {"page": 0, "rect": [x, y, w, h]},
//       "panel": {"page": 0, "rect": [x, y, w, h], "border": [left, bottom, right, top],
//                 "pivot": [0.5, 0.5]}
//     }
//   }
// `rect` is in page pixels from the page's top-left corner, y down (as image tools count);
// `border` (nine-slice, page pixels) and `pivot` (0..1, from the bottom-left) are optional.
// An atlas path is content-relative; the file is looked for in the content folder and then in the
// generated content (ContentDir::Find), where the build writes the atlases it rasterises.
class SpriteAtlas final : public Asset {
public:
    // Loads and checks the whole atlas; null with `error` saying which file and field is wrong.
    static std::shared_ptr<SpriteAtlas> Load(const std::string& path, std::string& error);

    // Null when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> Find(const std::string& name) const;
    const std::map<std::string, std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
    const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }

private:
    std::vector<std::shared_ptr<Texture>> pages_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace lapline::ui
