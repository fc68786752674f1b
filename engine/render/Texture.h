#pragma once
#include <cstdint>
#include <memory>

#include <glm/vec4.hpp>

#include "engine/assets/Asset.h"
#include "engine/render/Image.h"

namespace lapline {

// A picture for materials, kept on the CPU; back ends upload it and re-upload when version()
// changes. The game has no image files: textures are generated from a few parameters or filled
// from an RGBA buffer. As an asset it is named by a content path (see BuiltinAssets).
class Texture : public Asset {
public:
    enum class Filter { Point, Bilinear };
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
    Filter filter_ = Filter::Bilinear;
    Wrap wrap_ = Wrap::Repeat;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::shared_ptr<const int> token_;
};

}  // namespace lapline
