/*
 * Draws pseudo-random numbers from one shared generator state. Every draw steps that state through
 * Next, so a given seed and the same sequence of calls give the same results, and an added call
 * shifts all later ones. The state has no lock. InitState replaces the clock seed set on first
 * use.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <algorithm>
#include <cmath>

namespace lapline {
namespace {
// xoshiro128** seeded through splitmix64: small, fast, good enough for gameplay noise.
struct State {
    std::uint32_t s[4];
};
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Next would return zero forever from an all-zero state. The two SplitMix results always differ,
// so at least one word is non-zero.
State Seeded(std::uint64_t seed) {
    State st{};
    std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
    st.s[0] = static_cast<std::uint32_t>(a);
    st.s[1] = static_cast<std::uint32_t>(a >> 32);
    st.s[2] = static_cast<std::uint32_t>(b);
    st.s[3] = static_cast<std::uint32_t>(b >> 32);
    return st;
}
State& Global() {
    static State st = Seeded(static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return st;
}
// Needs k from 1 to 31; at 0 the right shift would be by 32, which is undefined.
inline std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
std::uint32_t Next() {
    auto& s = Global().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}
// Uniform in [0, 1).
float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
}  // namespace

void Random::InitState(std::uint64_t seed) { Global() = Seeded(seed); }

// Dividing by 2^24 - 1 lets the largest 24-bit draw reach 1, where Unit stays below it.
float Random::value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint32_t>(maxExclusive - minInclusive);
    // Range(3, 7) has span 4; a draw of 10 leaves 2 and gives 5.
    return minInclusive + static_cast<int>(Next() % span);
}

glm::vec2 Random::insideUnitCircle() {
    // Uniform over the disc: radius from the square root of a uniform draw.
    float angle = Unit() * 6.28318530718f;
    // A draw of 0.25 gives radius 0.5: the inner half of the radius holds a quarter of the area.
    float r = std::sqrt(Unit());
    return {r * std::cos(angle), r * std::sin(angle)};
}

glm::vec3 Random::onUnitSphere() {
    // Bands of equal height on a sphere have equal area, so a uniform z spreads the points evenly.
    float z = Unit() * 2.f - 1.f;
    float angle = Unit() * 6.28318530718f;
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// Volume grows with the cube of the radius: a draw of 0.125 gives radius 0.5.
glm::vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(Unit()); }

}  // namespace lapline
