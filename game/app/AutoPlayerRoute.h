#pragma once
#include <cstddef>
#include <limits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lapline {

// The built-in player's racing line over one section: from the start line along the track's
// centre path round the loop, through the checkpoint and back to the start, kept inside the piste
// and clear of the obstacles' footprints, and smoothed so that it cuts the corners where the road
// leaves room. Geometry on the ground plane (x–z) only; it knows nothing of the scene.
class AutoPlayerRoute {
public:
    // An obstacle's footprint on the ground: a rectangle around `center` whose half-sizes run
    // along `axis` (a unit x–z direction, as (x, z)) and its perpendicular.
    struct Footprint {
        glm::vec2 center{0.f};
        glm::vec2 axis{1.f, 0.f};
        glm::vec2 halfSize{0.f};
    };

    // The most points a line has, whatever the track's length: the work and memory of a plan are
    // bounded by this and the centre path's own size, not by how far apart its points lie.
    static constexpr std::size_t kMaxPoints = 4096;
    // The most lateral probes across the piste at each point, whatever its width.
    static constexpr int kMaxLateralSteps = 256;

    struct Settings {
        float pisteWidth = 90.f;
        float edgeMargin = 20.f;        // kept between the line and each edge of the piste
        float clearance = 18.f;         // kept between the line and every footprint
        float checkpointRadius = 30.f;  // the line passes at most this far from the checkpoint
        float spacing = 8.f;            // between consecutive points of the line
        int iterations = 600;           // smoothing passes
    };

    struct Result {
        // From the start round the loop; the last point is the start again. Heights are the start's.
        std::vector<glm::vec3> points;
        int checkpointIndex = -1;  // the point of `points` nearest to the checkpoint
        // Smallest distance from the line's segments to a footprint (infinity without any).
        float minClearance = std::numeric_limits<float>::infinity();
        float checkpointDistance = std::numeric_limits<float>::infinity();
        // The centre path was a loop of at least 3 distinct points, finite and of finite length.
        bool valid = false;
        // The line keeps at least clearance − spacing from every footprint and passes the
        // checkpoint within its radius.
        bool clear = false;
    };

    // Plans the line. Obstacles take the side with more room; where two leave too narrow a gap
    // the line runs through its middle (and is not clear). The start and the checkpoint win over
    // everything else: without them the drawer would not accept the route.
    static Result Plan(const std::vector<glm::vec3>& centrePath, const glm::vec3& start, const glm::vec3& checkpoint,
                       const std::vector<Footprint>& obstacles, const Settings& settings);

    // A hurried player's route: `strokes` straight strokes between points of the centre path at
    // equal distances round the loop, from the start through the checkpoint (which replaces the
    // stroke end nearest to it) and back, sampled every `settings.spacing` units. It cuts every
    // corner and the infield and ignores the piste's edges and the obstacles; `clear` tells only
    // whether it passes the checkpoint within the radius.
    static Result PlanRough(const std::vector<glm::vec3>& centrePath, const glm::vec3& start,
                            const glm::vec3& checkpoint, int strokes, const Settings& settings);

    // Distance from a point (x, z) to the footprint; 0 inside it.
    static float Distance(const Footprint& footprint, const glm::vec2& point);
    // Distance from the segment a–b (x, z) to the footprint; 0 when it crosses it.
    static float SegmentDistance(const Footprint& footprint, const glm::vec2& a, const glm::vec2& b);
};

}  // namespace lapline
