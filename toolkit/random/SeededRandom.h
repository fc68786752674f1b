#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "toolkit/random/RandomState.h"

namespace lapline {

// A small deterministic generator (xoshiro256**, expanded from its seed by splitmix64): the same
// seed gives the same draws in the same order. Not copyable, so that a generator handed on by
// mistake as a copy cannot silently fork a level's sequence; move it to replace it.
class SeededRandom {
public:
    // Seeded from the clock; two generators made in the same instant still differ.
    SeededRandom();
    explicit SeededRandom(std::int64_t seed);

    SeededRandom(const SeededRandom&) = delete;
    SeededRandom& operator=(const SeededRandom&) = delete;
    SeededRandom(SeededRandom&&) = default;
    SeededRandom& operator=(SeededRandom&&) = default;

    // A non-negative int below 2^31 − 1.
    int Next();
    // An int in [min, max); min when max equals min. When max is below min the range is empty:
    // the error is logged, min is returned and the generator does not advance.
    int Next(int min, int max);
    // A double in [0, 1).
    double NextDouble();

    // The full state as bytes, and a generator rebuilt from such bytes (none, with an error
    // logged, when the bytes do not describe a generator).
    RandomState Save() const;
    static std::optional<SeededRandom> Restore(const RandomState& state);

private:
    using Words = std::array<std::uint64_t, 4>;
    explicit SeededRandom(const Words& words) : s_(words) {}
    void Seed(std::uint64_t seed);
    std::uint64_t Step();

    Words s_{};
};

}  // namespace lapline
