/*
 * Produces repeatable draws from four 64-bit words: Seed fills them, Step advances them, and each
 * kind of draw is cut from the upper bits of a Step result. All draws share one sequence, so
 * adding or reordering calls changes what later ones return. Save and Restore carry the words
 * across, letting a rebuilt generator continue with the next draw.
 */
#include "toolkit/random/SeededRandom.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Log.h"

namespace lapline {
namespace {
constexpr std::uint8_t kTag[4] = {'S', 'R', 'N', 'G'};
// 4 tag bytes and 4 words of 8 bytes: 36.
constexpr std::size_t kStateSize = sizeof(kTag) + 4 * sizeof(std::uint64_t);

// Advances x in place, which is how Seed gets a different word from each call.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must stay within 1 to 63, since a shift by 64 is undefined.
inline std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

SeededRandom::SeededRandom() {
    // The clock alone would give equal generators when two are made within one clock tick.
    static std::uint64_t madeCount = 0;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    // The rotation moves the fast-changing low bits of the steady clock into the upper half, away
    // from those of the system clock.
    Seed(now ^ Rotl(steady, 32) ^ (++madeCount * 0xD1B54A32D192ED03ull));
}

SeededRandom::SeededRandom(std::int64_t seed) { Seed(static_cast<std::uint64_t>(seed)); }

void SeededRandom::Seed(std::uint64_t seed) {
    // splitmix64 is a bijection of its counter, so at most one word is 0: never the all-zero
    // state that xoshiro cannot leave.
    for (auto& w : s_) w = SplitMix(seed);
}

std::uint64_t SeededRandom::Step() {
    // The result and t both need s_[1] as it was before the mixing below.
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int SeededRandom::Next() {
    constexpr std::uint64_t kExcludedMax = 0x7FFFFFFFull;  // 2^31 − 1 itself is never returned
    for (;;) {
        // Keeps 31 bits, 0 to 2^31 − 1; the one excluded value is drawn again.
        const std::uint64_t v = Step() >> 33;
        if (v != kExcludedMax) return static_cast<int>(v);
    }
}

int SeededRandom::Next(int min, int max) {
    if (max < min) {
        Log::Error("SeededRandom.Next: max " + std::to_string(max) + " is below min " +
                   std::to_string(min));
        return min;
    }
    const auto range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    if (range == 0) {
        Step();  // every valid call advances the generator once, empty ranges included
        return min;
    }
    // Unbiased multiply-and-reject mapping of 32 random bits onto [0, range), range < 2^32.
    std::uint64_t m = (Step() >> 32) * range;
    // The upper half of m is the offset, the lower half decides rejection. For Next(10, 16), range
    // is 6 and threshold 4; 32 bits equal to 2^30 give offset 1 and low 2^31, so 11 is returned.
    auto low = static_cast<std::uint32_t>(m);
    if (low < range) {
        const std::uint64_t threshold = ((1ull << 32) - range) % range;
        while (low < threshold) {
            m = (Step() >> 32) * range;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

// 53 bits fit a double exactly, so the largest result is 1 − 2^−53.
double SeededRandom::NextDouble() { return static_cast<double>(Step() >> 11) * 0x1.0p-53; }

RandomState SeededRandom::Save() const {
    std::vector<std::uint8_t> bytes(std::begin(kTag), std::end(kTag));
    bytes.reserve(kStateSize);
    for (std::uint64_t w : s_) {
        // Lowest byte first, whatever the machine's byte order; Restore reads the same way.
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    return RandomState(std::move(bytes));
}

std::optional<SeededRandom> SeededRandom::Restore(const RandomState& state) {
    const auto& bytes = state.State();
    // The size is tested first, so the tag comparison cannot read past short input.
    if (bytes.size() != kStateSize || !std::equal(std::begin(kTag), std::end(kTag), bytes.begin())) {
        Log::Error("RandomState: " + std::to_string(bytes.size()) +
                   " bytes that do not describe a generator");
        return std::nullopt;
    }
    Words words{};
    std::size_t at = sizeof(kTag);
    for (auto& w : words) {
        for (int i = 0; i < 8; ++i) w |= static_cast<std::uint64_t>(bytes[at++]) << (8 * i);
    }
    if (words == Words{}) {
        Log::Error("RandomState: an all-zero state does not describe a generator");
        return std::nullopt;
    }
    return SeededRandom(words);
}

}  // namespace lapline
