#pragma once
#include <cstdint>
#include <vector>

namespace lapline {

// The next level of a mip chain of RGBA texels, `from` being `width` × `height` texels in rows:
// max(1, width / 2) × max(1, height / 2) texels, each the rounded average of a 2×2 block, the two
// across first and then the two pairs' averages ((a + b + 1) >> 1 each time), which are the bytes
// Mesa's glGenerateMipmap gives for sides that are powers of two. A side of 1 pairs a texel with
// itself.
void NextMipLevel(const std::uint8_t* from, int width, int height, std::vector<std::uint8_t>& to);

}  // namespace lapline
