#pragma once
#include "engine/math/Glm.h"

namespace lapline {

// An axis-aligned rectangle: position (x, y) is its minimum corner, y up.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }
    static constexpr Rect FromCenter(const glm::vec2& center, const glm::vec2& size) {
        return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
    }

    constexpr float xMin() const { return width < 0.f ? x + width : x; }
    constexpr float yMin() const { return height < 0.f ? y + height : y; }
    constexpr float xMax() const { return width < 0.f ? x : x + width; }
    constexpr float yMax() const { return height < 0.f ? y : y + height; }
    constexpr glm::vec2 min() const { return {xMin(), yMin()}; }
    constexpr glm::vec2 max() const { return {xMax(), yMax()}; }
    constexpr glm::vec2 position() const { return {x, y}; }
    constexpr glm::vec2 size() const { return {width, height}; }
    constexpr glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Minimum edges inclusive, maximum edges exclusive, so rectangles that tile a region own each
    // point once. A rectangle with a negative size covers the same area as its flipped form.
    constexpr bool Contains(const glm::vec2& p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // True when the interiors intersect (touching edges do not overlap).
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMin() < xMax() && o.xMax() > xMin() && o.yMin() < yMax() && o.yMax() > yMin();
    }
    // Point inside given 0..1 coordinates over the rectangle (0,0 the minimum corner).
    constexpr glm::vec2 PointFromNormalized(const glm::vec2& n) const {
        return {xMin() + (xMax() - xMin()) * n.x, yMin() + (yMax() - yMin()) * n.y};
    }

    constexpr bool operator==(const Rect& o) const = default;
};

}  // namespace lapline
