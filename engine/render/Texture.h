#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/assets/Asset.h"
#include "engine/render/Image.h"

namespace lapline {

// A picture for materials, kept on the CPU; back ends upload it and re-upload when version()
// changes. The game has no image files: textures are generated from a few parameters or filled
// from an RGBA buffer. As an asset it is named by a content path (see BuiltinAssets).
class Texture : public Asset {
public:
    // Bilinear also blends mipmap levels when drawn smaller; Linear reads the picture itself, which
    // distance fields need (averaged levels would thin or drop fine strokes of small text).
    enum class Filter { Point, Bilinear, Linear };
    enum class Wrap { Repeat, Clamp };

    Texture();
    explicit Texture(Image image, Filter filter = Filter::Bilinear, Wrap wrap = Wrap::Repeat);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // `cells` × `cells` squares alternating `a` (bottom-left) and `b`.
    static std::shared_ptr<Texture> Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b);
    // `count` bands alternating `a` and `b`, across u (vertical bands) or across v.
    static std::shared_ptr<Texture> Stripes(int size, int count, const glm::vec4& a, const glm::vec4& b,
                                            bool acrossU = true);
    // White with alpha falling off smoothly from the centre: the round spot of a particle.
    static std::shared_ptr<Texture> SoftDot(int size);
    static std::shared_ptr<Texture> Solid(const glm::vec4& color);

    const Image& image() const { return image_; }
    void SetImage(Image image);

    // A one-channel (R8) picture, `width` × `height` bytes, bottom row first. Shaders read it as
    // white with the stored byte as alpha: distance-field glyph pages and masks, at a quarter of
    // an RGBA picture's memory and upload.
    struct AlphaPixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> data;
    };
    static std::shared_ptr<Texture> Alpha(int width, int height, Filter filter = Filter::Bilinear);
    bool isAlpha() const { return isAlpha_; }
    const AlphaPixels& alpha() const { return alpha_; }
    // Writable pixels of a one-channel texture; counts as a change (the back end uploads again).
    AlphaPixels& EditAlpha();
    Filter filter() const { return filter_; }
    Wrap wrap() const { return wrap_; }
    void SetFilter(Filter f);
    void SetWrap(Wrap w);

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    std::weak_ptr<const void> lifetimeToken() const { return token_; }

    // Colour in [0, 1] to RGBA8, clamped.
    static glm::u8vec4 ToBytes(const glm::vec4& c);

private:
    Image image_;
    AlphaPixels alpha_;
    bool isAlpha_ = false;
    Filter filter_ = Filter::Bilinear;
    Wrap wrap_ = Wrap::Repeat;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::shared_ptr<const int> token_;
};

}  // namespace lapline
