/*
 * Holds a colour as four floats and does its arithmetic componentwise, alpha included. The byte
 * and packed-hex factories divide each channel by 255 to reach the 0..1 scale, while the vec4
 * conversions copy the components unchanged. Operations return a new value, so a Color changes
 * only when its fields are assigned.
 */
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/math/Glm.h"

namespace lapline {

// An RGBA colour, components nominally in 0..1 (not clamped: blends and tints may exceed them).
struct Color {
    // The default is opaque white, which leaves the other colour unchanged in the tint product.
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }
    static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color Yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }
    static constexpr Color Cyan() { return {0.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Magenta() { return {1.f, 0.f, 1.f, 1.f}; }
    // Black with zero alpha, so blending from it darkens too: halfway to White() is 0.5 in all
    // four components.
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }

    static constexpr Color FromRGBA8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // 0xRRGGBB with a separate alpha.
    static constexpr Color FromHex(std::uint32_t rgb, float alpha = 1.f) {
        // Shifting then masking isolates one byte: 0xFF8000 gives 255, 128, 0, so r = 1, g is
        // about 0.502 and b = 0. Bits above the low 24 are ignored.
        return {((rgb >> 16) & 0xFFu) / 255.f, ((rgb >> 8) & 0xFFu) / 255.f, (rgb & 0xFFu) / 255.f, alpha};
    }
    // 0xRRGGBBAA.
    static constexpr Color FromHexRGBA(std::uint32_t rgba) {
        // Red sits in the top byte here, so a six-digit 0xFF8000 would read as r = 0, g = 1, b =
        // 0.502, a = 0.
        return {((rgba >> 24) & 0xFFu) / 255.f, ((rgba >> 16) & 0xFFu) / 255.f, ((rgba >> 8) & 0xFFu) / 255.f,
                (rgba & 0xFFu) / 255.f};
    }
    static constexpr Color FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }

    // Componentwise blend, t clamped to [0, 1].
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        // A NaN t fails both comparisons and reaches the blend as it is.
        return LerpUnclamped(x, y, t < 0.f ? 0.f : (t > 1.f ? 1.f : t));
    }
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // The same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    bool NearlyEquals(const Color& o, float tolerance = 1e-4f) const {
        return std::fabs(r - o.r) <= tolerance && std::fabs(g - o.g) <= tolerance &&
               std::fabs(b - o.b) <= tolerance && std::fabs(a - o.a) <= tolerance;
    }
    constexpr bool operator==(const Color& o) const = default;

    // Tint: componentwise product.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled as well: White() * 0.5f is half-transparent grey. Chain WithAlpha to keep
    // the opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

}  // namespace lapline
