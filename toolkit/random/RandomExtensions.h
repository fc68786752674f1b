#pragma once
#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>

#include "engine/core/Log.h"
#include "toolkit/random/RandomState.h"
#include "toolkit/random/SeededRandom.h"

namespace lapline {

// The toolkit's draws over a seeded generator. Each names how many generator draws it takes,
// because level generation must stay reproducible from its seed.
class RandomExtensions {
public:
    // An int between n1 and n2, both included, in either order. Equal ends: n1, without a draw.
    static int MinMax(SeededRandom& random, int n1, int n2);
    // min + (max − min) × a double in [0, 1), as a float; stays below max when min < max.
    static float MinMax(SeededRandom& random, float min, float max);

    // MinMax(0, listCount − 1): a list of one element takes no draw; an empty one gives −1 or 0.
    static int ListIndex(SeededRandom& random, int listCount);
    template <std::ranges::sized_range Collection>
    static int ListIndex(SeededRandom& random, const Collection& collection) {
        return ListIndex(random, static_cast<int>(std::ranges::size(collection)));
    }

    // The element at ListIndex. An empty list still takes its draw, then the error is logged
    // and a default element is returned.
    template <std::ranges::random_access_range List>
    static std::ranges::range_value_t<List> ListElem(SeededRandom& random, const List& list) {
        const int index = ListIndex(random, list);
        if (index < 0 || index >= static_cast<int>(std::ranges::size(list))) {
            Log::Error("RandomExtensions.ListElem: index " + std::to_string(index) +
                       " out of range of a list of " + std::to_string(std::ranges::size(list)));
            return {};
        }
        return *std::ranges::next(std::ranges::begin(list), index);
    }

    // True when a double in [0, 1) is at least 0.5.
    static bool Bool(SeededRandom& random);

    static RandomState Save(const SeededRandom& random);
    // A generator in exactly the saved state; none (error logged) for bytes that are not one.
    static std::optional<SeededRandom> Restore(const RandomState& state);
};

}  // namespace lapline
