/*
 * Shrinks an RGBA image to half size by averaging texels as whole 32-bit words. Passing each
 * result back in leads down to a single texel.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstring>

namespace lapline {
namespace {

// The rounded-up average of each of the four bytes of `a` and `b`, (a + b + 1) >> 1, in one go.
std::uint32_t AverageBytes(std::uint32_t a, std::uint32_t b) { return (a | b) - (((a ^ b) >> 1) & 0x7F7F7F7Fu); }

}  // namespace

void NextMipLevel(const std::uint8_t* from, int width, int height, std::vector<std::uint8_t>& to) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    // from must not point into to, which is resized before it is read.
    to.resize(static_cast<std::size_t>(w) * h * 4);
    // A 4×1 image has dx = 1 and dy = 0, so bottom equals top.
    const int dx = width > 1 ? 1 : 0;
    const std::size_t dy = height > 1 ? static_cast<std::size_t>(width) : 0;
    auto texel = [](const std::uint8_t* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* top = from + static_cast<std::size_t>(2 * y) * width * 4;
        const std::uint8_t* bottom = top + dy * 4;
        std::uint8_t* out = to.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(2 * x) * 4, j = i + dx * 4;
            // Rounding up twice can exceed the plain mean: bytes 0, 0, 0, 1 give 0 and 1, then 1.
            const std::uint32_t v = AverageBytes(AverageBytes(texel(top + i), texel(top + j)),
                                                 AverageBytes(texel(bottom + i), texel(bottom + j)));
            std::memcpy(out + static_cast<std::size_t>(x) * 4, &v, 4);
        }
    }
}

}  // namespace lapline
