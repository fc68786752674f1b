#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/Asset.h"
#include "engine/math/Rect.h"

namespace lapline {
class Texture;
}

namespace lapline::ui {

// A picture inside a texture (usually one sprite of an atlas page). In content a sprite is named
// by its atlas and its name, "ui/atlas/icons.json#coin", or by a whole texture, for example
// "builtin:solid?color=#ffffff" (see SpriteAtlas for where atlases are found).
class Sprite final : public Asset {
public:
    Sprite(std::shared_ptr<Texture> texture, const Rect& pixelRect, const glm::vec4& border = glm::vec4(0.f),
           const glm::vec2& pivot = glm::vec2(0.5f), float pixelsPerUnit = 1.f);
    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // In texture pixels, origin at the bottom-left of the page.
    const Rect& rect() const { return rect_; }
    // Nine-slice borders in texture pixels: left, bottom, right, top.
    const glm::vec4& border() const { return border_; }
    const glm::vec2& pivot() const { return pivot_; }
    // Texture pixels per canvas unit (2 for art drawn at twice the reference size).
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The natural size in canvas units, and the borders in canvas units.
    glm::vec2 size() const { return rect_.size() / pixelsPerUnit_; }
    glm::vec4 borderUnits() const { return border_ / pixelsPerUnit_; }
    // The rectangle in uv (0..1 over the texture): min in xy, max in zw.
    const glm::vec4& uv() const { return uv_; }
    // uv of a point given in 0..1 over the sprite's rectangle.
    glm::vec2 UvAt(const glm::vec2& normalized) const {
        return {uv_.x + (uv_.z - uv_.x) * normalized.x, uv_.y + (uv_.w - uv_.y) * normalized.y};
    }

    // Loads "atlas.json#name" or a texture path (the asset database's loader for sprites).
    static std::shared_ptr<Sprite> Load(const std::string& path, std::string& error);

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    glm::vec4 border_;
    glm::vec2 pivot_;
    float pixelsPerUnit_;
    glm::vec4 uv_;
};

}  // namespace lapline::ui
