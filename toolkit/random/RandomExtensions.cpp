#include "toolkit/random/RandomExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lapline {

int RandomExtensions::MinMax(SeededRandom& random, int n1, int n2) {
    if (n1 == n2) return n1;
    const std::int64_t min = std::min(n1, n2);
    const std::int64_t max = std::max(n1, n2);
    // In 64 bits: the span of the full int range does not fit an int.
    const std::int64_t span = max - min + 1;
    return static_cast<int>(min + random.Next() % span);
}

float RandomExtensions::MinMax(SeededRandom& random, float min, float max) {
    const double d = random.NextDouble();
    const auto value =
        static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * d);
    // Rounding to float can land on max itself; the range is half-open.
    if (min < max && value >= max) return std::nextafter(max, min);
    return value;
}

int RandomExtensions::ListIndex(SeededRandom& random, int listCount) {
    return MinMax(random, 0, listCount - 1);
}

bool RandomExtensions::Bool(SeededRandom& random) { return random.NextDouble() >= 0.5; }

RandomState RandomExtensions::Save(const SeededRandom& random) { return random.Save(); }

std::optional<SeededRandom> RandomExtensions::Restore(const RandomState& state) {
    return SeededRandom::Restore(state);
}

}  // namespace lapline
