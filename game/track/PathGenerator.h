#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/core/CoreBehaviour.h"
#include "game/track/Chaikin.h"

namespace lapline {

class Trajectory;

// Samples a track trajectory into a waypoint list, shifted sideways by a random offset drawn from
// the engine's global random source and optionally smoothed. The section takes its centre path
// from it, every computer car its racing line.
class PathGenerator : public CoreBehaviour {
    LAPLINE_COMPONENT(PathGenerator, CoreBehaviour)
public:
    // The last generated raw path (run time).
    std::vector<glm::vec3> waypoints;
    float pathGenerationDt = 0.2f;  // parameter step along each curve; must be positive
    Chaikin::Def smoothPathDef;

    // The last generated smoothed path. When the last generation was not smoothed this IS the
    // `waypoints` list (the same object, not a copy), so the two can never disagree.
    const std::vector<glm::vec3>& waypoints_smoothed() const { return smoothed ? smoothedList : waypoints; }

    void Fields(FieldVisitor& v) override;

    // Samples every curve of `ground` at s = 0, dt, 2dt... while s <= 1 (a running float sum), all
    // shifted by one offset, or by a new one per curve with eachPointRandom; the offset's length
    // lies in [offsetPathMinMax.x, offsetPathMinMax.y]. With `smooth`, waypoints_smoothed() is the
    // open Chaikin smoothing of the result. A step of 0 or less is an error and clears the path.
    void Generate(const Trajectory& ground, const glm::vec2& offsetPathMinMax, bool eachPointRandom, bool smooth);
    // Authoring aid: Generate on the trajectory of this object (or above it), smoothed.
    void GenerateForEditor(const glm::vec2& offsetPathMinMax, bool eachPointRandom);

private:
    static glm::vec3 DrawOffset(const glm::vec2& offsetPathMinMax);

    std::vector<glm::vec3> smoothedList;
    bool smoothed = false;
};

}  // namespace lapline
