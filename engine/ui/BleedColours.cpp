#include "engine/ui/BleedColours.h"

#include <cstddef>
#include <vector>

namespace lapline::ui {

// One padded word per pixel (a ring of "done" words around the page, so no bounds tests): the
// pixel's colour in the low three bytes and, in the top byte, whether it is settled (visible, or
// already reached). The queue holds padded indices, so a step needs no division.
void BleedColours(std::uint8_t* d, int w, int h) {
    if (!d || w <= 0 || h <= 0) return;
    const std::size_t pw = static_cast<std::size_t>(w) + 2, ph = static_cast<std::size_t>(h) + 2;
    constexpr std::uint32_t kDone = 0xFF000000u;
    std::vector<std::uint32_t> cell(pw * ph, kDone);
    std::vector<std::uint32_t> queue(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::size_t tail = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(h); ++y) {
        const std::uint8_t* src = d + y * static_cast<std::size_t>(w) * 4;
        const std::size_t row = (y + 1) * pw + 1;
        for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x, src += 4) {
            const std::uint32_t rgb = static_cast<std::uint32_t>(src[0]) | static_cast<std::uint32_t>(src[1]) << 8 |
                                      static_cast<std::uint32_t>(src[2]) << 16;
            if (src[3] != 0) {
                cell[row + x] = rgb | kDone;
                queue[tail++] = static_cast<std::uint32_t>(row + x);
            } else {
                cell[row + x] = 0;
            }
        }
    }
    if (tail == 0) return;
    // Breadth first from every visible pixel at once, in index order: each transparent one takes
    // its colour from the neighbour that reached it first (left, right, below, above).
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(pw);
    const std::ptrdiff_t steps[4] = {-1, 1, -stride, stride};
    std::uint32_t* c = cell.data();
    for (std::size_t head = 0; head < tail; ++head) {
        const std::size_t i = queue[head];
        const std::uint32_t colour = c[i] | kDone;
        for (std::ptrdiff_t step : steps) {
            const std::size_t n = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + step);
            if (c[n] & kDone) continue;
            c[n] = colour;
            queue[tail++] = static_cast<std::uint32_t>(n);
        }
    }
    for (std::size_t y = 0; y < static_cast<std::size_t>(h); ++y) {
        std::uint8_t* dst = d + y * static_cast<std::size_t>(w) * 4;
        const std::uint32_t* from = c + (y + 1) * pw + 1;
        for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x, dst += 4) {
            if (dst[3] != 0) continue;
            dst[0] = static_cast<std::uint8_t>(from[x]);
            dst[1] = static_cast<std::uint8_t>(from[x] >> 8);
            dst[2] = static_cast<std::uint8_t>(from[x] >> 16);
        }
    }
}

}  // namespace lapline::ui
