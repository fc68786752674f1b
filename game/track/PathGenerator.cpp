#include "game/track/PathGenerator.h"

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Vector3Math.h"
#include "game/track/Bezier.h"
#include "game/track/Trajectory.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(PathGenerator)

void PathGenerator::Fields(FieldVisitor& v) {
    Super::Fields(v);
    // At most a thousand samples a curve; a smaller step would add nothing but memory.
    v.Ranged("pathGenerationDt", pathGenerationDt, 0.001f, 1.f);
    v("smoothPathDef", smoothPathDef);
}

glm::vec3 PathGenerator::DrawOffset(const glm::vec2& offsetPathMinMax) {
    const float min = offsetPathMinMax.x;
    const float max = offsetPathMinMax.y;
    const glm::vec2 v = Random::insideUnitCircle();
    const float length = Random::Range(0.f, max - min);
    glm::vec2 o = v * length;
    // Grown by the minimum along its own direction: a zero draw has none and stays zero.
    const glm::vec3 dir = Vector3Math::Normalize(glm::vec3(o.x, o.y, 0.f));
    o += glm::vec2(dir.x, dir.y) * min;
    return {o.x, 0.f, o.y};
}

void PathGenerator::Generate(const Trajectory& ground, const glm::vec2& offsetPathMinMax, bool eachPointRandom,
                             bool smooth) {
    waypoints.clear();
    smoothedList.clear();
    smoothed = false;
    if (!(pathGenerationDt > 0.f)) {
        // A step that does not advance would never finish a curve.
        Log::Error("PathGenerator " + name() + ": pathGenerationDt must be positive, not " +
                   std::to_string(pathGenerationDt));
        return;
    }
    glm::vec3 offset = DrawOffset(offsetPathMinMax);
    const int curves = ground.GetCurvesCount();
    for (int j = 0; j < curves; ++j) {
        if (eachPointRandom) offset = DrawOffset(offsetPathMinMax);
        auto curve = ground.GetCurveIndex(j);
        if (!curve) break;
        curve->start += offset;
        curve->startTangeant += offset;
        curve->endTangeant += offset;
        curve->end += offset;
        for (float s = 0.f; s <= 1.f; s += pathGenerationDt)
            waypoints.push_back(Bezier::CalculateCubicBezierPoint(s, *curve));
    }
    if (smooth) {
        smoothedList = Chaikin::Open(waypoints, smoothPathDef);
        smoothed = true;
    }
}

std::vector<glm::vec3> PathGenerator::CentreSamples(const Trajectory& ground) const {
    std::vector<glm::vec3> out;
    if (!(pathGenerationDt > 0.f)) return out;
    const int curves = ground.GetCurvesCount();
    for (int j = 0; j < curves; ++j) {
        auto curve = ground.GetCurveIndex(j);
        if (!curve) break;
        for (float s = 0.f; s <= 1.f; s += pathGenerationDt) out.push_back(Bezier::CalculateCubicBezierPoint(s, *curve));
    }
    return out;
}

std::vector<glm::vec3> PathGenerator::WithoutBackwardSteps(const std::vector<glm::vec3>& path,
                                                           const std::vector<glm::vec3>& centre) {
    const std::size_t n = path.size();
    if (n < 3 || centre.size() != n) return path;
    // The track's direction at sample i, over its neighbours (the loop's ends wrap; a repeated
    // point at a curve join is stepped over).
    auto tangent = [&](std::size_t i) {
        glm::vec3 t{0.f};
        for (std::size_t k = 1; k < n && Vector3Math::SqrMagnitude(t) < 1e-6f; ++k)
            t = centre[(i + k) % n] - centre[(i + n - k) % n];
        t.y = 0.f;
        return Vector3Math::Normalize(t);
    };
    auto ahead = [&](const glm::vec3& from, const glm::vec3& to, std::size_t i) {
        glm::vec3 d = to - from;
        d.y = 0.f;
        return glm::dot(d, tangent(i)) > 1e-3f;
    };
    std::vector<glm::vec3> kept{path[0]};
    std::vector<std::size_t> index{0};
    for (std::size_t i = 1; i < n; ++i) {
        if (!ahead(kept.back(), path[i], i)) continue;
        kept.push_back(path[i]);
        index.push_back(i);
    }
    // Round the loop to the first point again: the last points must lie behind it.
    while (kept.size() > 3 && !ahead(kept.back(), kept.front(), index.back())) {
        kept.pop_back();
        index.pop_back();
    }
    return kept;
}

void PathGenerator::GenerateForEditor(const glm::vec2& offsetPathMinMax, bool eachPointRandom) {
    const Trajectory* trajectory = GetComponentInParent<Trajectory>(true);
    if (!trajectory) {
        Log::Error("PathGenerator " + name() + " has no Trajectory on its object or above it");
        return;
    }
    Generate(*trajectory, offsetPathMinMax, eachPointRandom, true);
}

}  // namespace lapline
