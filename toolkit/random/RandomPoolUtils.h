#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "toolkit/random/RandomPoolElement.h"
#include "toolkit/random/SeededRandom.h"

namespace lapline {

// Weighted draws from pools of RandomPoolElement entries. Entries whose weight is below 1 are
// never drawn; because the draw r runs from 0 to the weight sum W inclusive, the first entry
// with a positive weight also wins r = 0 (probability (w1 + 1) / (W + 1)).
class RandomPoolUtils {
public:
    // The element of the drawn entry, or a default element (0, null) when none qualifies.
    // Takes one draw, even from an empty pool. A weight sum that leaves no range to draw from
    // (below −1, or too large for an int range) is logged as an error and takes no draw.
    template <class T>
    static T DrawElementFromPool(SeededRandom& random, const std::vector<RandomPoolElement<T>>& pool) {
        const std::int64_t total = getPoolMaxValue(pool);
        if (total < -1 || total >= std::numeric_limits<int>::max()) {
            Log::Error("RandomPoolUtils.DrawElementFromPool: pool weights sum to " +
                       std::to_string(total) + ", which leaves no range to draw from");
            return T{};
        }
        const int r = random.Next(0, static_cast<int>(total) + 1);
        std::int64_t sum = 0;
        for (const auto& entry : pool) {
            if (entry.weight < 1) continue;
            sum += entry.weight;
            if (sum >= r) return entry.element;
        }
        return T{};
    }

private:
    // The sum of every weight, zero and negative ones included; 64 bits so that no sum wraps.
    template <class T>
    static std::int64_t getPoolMaxValue(const std::vector<RandomPoolElement<T>>& pool) {
        std::int64_t total = 0;
        for (const auto& entry : pool) total += entry.weight;
        return total;
    }
};

}  // namespace lapline
