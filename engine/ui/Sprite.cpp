/*
 * Describes a picture as a pixel rectangle of a texture and works out its uv once, at
 * construction. Load picks between an atlas entry and a whole texture by the form of the path, and
 * a loader registered during static initialisation sends the asset database's sprite requests to
 * it.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Texture.h"
#include "engine/ui/SpriteAtlas.h"

namespace lapline::ui {

Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& pixelRect, const glm::vec4& border, const glm::vec2& pivot,
               float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(pixelRect), border_(border), pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0.f ? pixelsPerUnit : 1.f), uv_(0.f, 0.f, 1.f, 1.f) {
    // A rectangle from (64, 0) sized 64 by 64 on a 256 by 128 page gives uv (0.25, 0, 0.5, 0.5).
    // With no texture or an empty image, the full 0..1 range stays, avoiding a division by zero.
    if (texture_ && !texture_->image().empty()) {
        const float w = static_cast<float>(texture_->image().width());
        const float h = static_cast<float>(texture_->image().height());
        uv_ = {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
    }
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    Rect r{};
    if (texture) r = {0.f, 0.f, static_cast<float>(texture->image().width()), static_cast<float>(texture->image().height())};
    return std::make_shared<Sprite>(std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, std::string& error) {
    // "atlas.json#name"; anything else names a texture (whose own parameters may hold '#').
    const auto json = path.find(".json#");
    if (json == std::string::npos) {
        auto texture = std::dynamic_pointer_cast<Texture>(AssetDatabase::Load(typeid(Texture), path, error));
        if (!texture) return nullptr;
        return FromTexture(std::move(texture));
    }
    // ".json" is five characters and the '#' one more: "a.json#coin" splits into "a.json" and
    // "coin".
    const std::string atlasPath = path.substr(0, json + 5), name = path.substr(json + 6);
    auto atlas = std::dynamic_pointer_cast<SpriteAtlas>(AssetDatabase::Load(typeid(SpriteAtlas), atlasPath, error));
    if (!atlas) return nullptr;
    auto sprite = atlas->Find(name);
    // Finding no such name sets the error here, since the atlas itself loaded.
    if (!sprite) error = "the atlas " + atlasPath + " has no sprite \"" + name + "\"";
    return sprite;
}

namespace {
[[maybe_unused]] const bool kLoader = (AssetDatabase::RegisterLoader<Sprite>(
                                           [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                                               return Sprite::Load(path, error);
                                           }),
                                       true);
}  // namespace

}  // namespace lapline::ui
