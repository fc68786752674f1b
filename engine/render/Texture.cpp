/*
 * Generates small pictures pixel by pixel and keeps the change counter that tells a back end when
 * to upload again. A texture holds either an RGBA image or one-channel pixels, with isAlpha_
 * saying which. The setters and EditAlpha raise version_, while the factories set a new texture up
 * without touching it.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include <glm/common.hpp>

namespace lapline {
namespace {
std::uint64_t NextTextureId() {
    // Atomic, so textures created on different threads still get distinct ids; 0 is not handed out
    // at the start.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
int ClampSize(int size) { return std::clamp(size, 1, 4096); }
}  // namespace

// The texture holds the owning reference to token_, so weak pointers from lifetimeToken() can show
// that it is gone.
Texture::Texture() : id_(NextTextureId()), token_(std::make_shared<int>(0)) {}

Texture::Texture(Image image, Filter filter, Wrap wrap) : Texture() {
    image_ = std::move(image);
    filter_ = filter;
    wrap_ = wrap;
}

glm::u8vec4 Texture::ToBytes(const glm::vec4& c) {
    // The conversion to bytes truncates, so adding 0.5 rounds to nearest: 0.5 becomes 128, and 1
    // becomes 255.5, stored as 255.
    glm::vec4 v = glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f;
    return glm::u8vec4(v);
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b) {
    size = ClampSize(size);
    cells = std::clamp(cells, 1, size);
    Image img(size, size);
    const glm::u8vec4 ca = ToBytes(a), cb = ToBytes(b);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Integer scaling spreads a remainder over the cells: size 8 with 3 cells gives widths
            // 3, 3 and 2.
            int cx = x * cells / size, cy = y * cells / size;
            img.SetPixel(x, y, (cx + cy) % 2 == 0 ? ca : cb);
        }
    }
    return std::make_shared<Texture>(std::move(img), Filter::Point, Wrap::Repeat);
}

std::shared_ptr<Texture> Texture::Stripes(int size, int count, const glm::vec4& a, const glm::vec4& b,
                                          bool acrossU) {
    size = ClampSize(size);
    count = std::clamp(count, 1, size);
    Image img(size, size);
    const glm::u8vec4 ca = ToBytes(a), cb = ToBytes(b);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int band = (acrossU ? x : y) * count / size;
            img.SetPixel(x, y, band % 2 == 0 ? ca : cb);
        }
    }
    return std::make_shared<Texture>(std::move(img), Filter::Point, Wrap::Repeat);
}

std::shared_ptr<Texture> Texture::SoftDot(int size) {
    size = ClampSize(size);
    Image img(size, size);
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            float r = std::sqrt(dx * dx + dy * dy);
            float t = std::clamp(1.f - r, 0.f, 1.f);
            // Smoothstep, flat at both ends: halfway out t is 0.5 and alpha 128, and beyond the
            // inscribed circle it is 0.
            float alpha = t * t * (3.f - 2.f * t);
            img.SetPixel(x, y, glm::u8vec4(255, 255, 255, static_cast<std::uint8_t>(alpha * 255.f + 0.5f)));
        }
    }
    return std::make_shared<Texture>(std::move(img), Filter::Bilinear, Wrap::Clamp);
}

std::shared_ptr<Texture> Texture::Solid(const glm::vec4& color) {
    return std::make_shared<Texture>(Image(1, 1, ToBytes(color)), Filter::Point, Wrap::Repeat);
}

std::shared_ptr<Texture> Texture::Alpha(int width, int height, Filter filter) {
    auto t = std::make_shared<Texture>();
    t->isAlpha_ = true;
    t->alpha_.width = ClampSize(width);
    t->alpha_.height = ClampSize(height);
    t->alpha_.data.assign(static_cast<std::size_t>(t->alpha_.width) * t->alpha_.height, 0);
    t->filter_ = filter;
    t->wrap_ = Wrap::Clamp;
    return t;
}

Texture::AlphaPixels& Texture::EditAlpha() {
    assert(isAlpha_);
    // Counted at the call, not at the write, so call this again for each round of edits instead of
    // keeping the reference.
    ++version_;
    return alpha_;
}

void Texture::SetImage(Image image) {
    isAlpha_ = false;
    alpha_ = {};
    image_ = std::move(image);
    ++version_;
}

void Texture::SetFilter(Filter f) {
    filter_ = f;
    ++version_;
}

void Texture::SetWrap(Wrap w) {
    wrap_ = w;
    ++version_;
}

}  // namespace lapline
