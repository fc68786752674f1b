#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lapline {

// The engine's global random source (as opposed to a game's own seeded generators).
// Seeded from the clock at start-up unless the executable is given --seed.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static float value();                         // [0, 1]
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);  // min when max <= min
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
};

}  // namespace lapline
