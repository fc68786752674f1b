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
    // The samples Generate takes of `ground` without any offset, one for one with its waypoints
    // (no random draw).
    std::vector<glm::vec3> CentreSamples(const Trajectory& ground) const;
    // `path` (samples one for one with `centre`, a closed loop) without the points that would
    // make a car step backwards: with a new offset per curve, the start of a curve can lie behind
    // the end of the one before it along the track. A point is kept only when it lies ahead of
    // the last point kept along the track's direction there (the centre samples' tangent); at the
    // loop's end, points beyond the first are dropped. With fewer than three points, `path` as it is.
    static std::vector<glm::vec3> WithoutBackwardSteps(const std::vector<glm::vec3>& path,
                                                       const std::vector<glm::vec3>& centre);
    // Authoring aid: Generate on the trajectory of this object (or above it), smoothed.
    void GenerateForEditor(const glm::vec2& offsetPathMinMax, bool eachPointRandom);

private:
    static glm::vec3 DrawOffset(const glm::vec2& offsetPathMinMax);

    std::vector<glm::vec3> smoothedList;
    bool smoothed = false;
};

}  // namespace lapline
