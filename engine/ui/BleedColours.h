#pragma once
#include <cstdint>

namespace lapline::ui {

// Gives every fully transparent pixel of a `width` × `height` RGBA picture (rows one after the
// other) the colour of the nearest visible one, alpha untouched: breadth first from all visible
// pixels at once in index order, each transparent pixel taking the colour of the neighbour that
// reached it first (previous, next pixel, previous, next row). Depends on nothing else, so the
// atlas packer does it at build time exactly as the engine does it at load.
void BleedColours(std::uint8_t* rgba, int width, int height);

}  // namespace lapline::ui
