#pragma once
#include <cmath>
#include <cstdint>

namespace lapline {

// An RGBA colour with components in 0..1.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color Yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }

    static Color FromRGBA8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // 0xRRGGBB
    static Color FromHex(std::uint32_t rgb, float alpha = 1.f) {
        return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, alpha};
    }
    // Componentwise lerp with the factor clamped to [0, 1].
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    bool NearlyEquals(const Color& o, float eps = 1e-4f) const {
        return std::fabs(r - o.r) <= eps && std::fabs(g - o.g) <= eps && std::fabs(b - o.b) <= eps &&
               std::fabs(a - o.a) <= eps;
    }
    bool operator==(const Color& o) const = default;
};

}  // namespace lapline
