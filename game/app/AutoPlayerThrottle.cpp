/*
 * Decides frame by frame whether the car boosts, along a closed route flattened to x–z. SetRoute
 * comes first: it rebuilds the points, their arc lengths and the curvature, and empties the cached
 * decisions. ShouldBoost then moves `nearest` to the car's route point, drops the cache if the
 * tuning has changed, and runs Decide only for a point that has no answer yet. Decide simulates
 * the fading boost along the points ahead and refuses at the first bend that asks for too much.
 * Curvature is measured only in SetRoute, so `curvatureWindow` has to be set before it.
 */
#include "game/app/AutoPlayerThrottle.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Mathf.h"
#include "game/core/RacerDef.h"

namespace lapline {
namespace {
// Beyond this distance from the last nearest point the car is looked for over the whole route.
constexpr float kLostDistance = 40.f;
// Route points searched ahead of the last nearest one (and a few behind it).
constexpr int kSearchAhead = 40;
constexpr int kSearchBehind = 5;
}  // namespace

void AutoPlayerThrottle::SetRoute(const std::vector<glm::vec3>& route) {
    points.clear();
    for (const auto& p : route) {
        const glm::vec2 q(p.x, p.z);
        // Near-duplicates are dropped so that neighbouring points have a distance to divide by.
        if (points.empty() || glm::distance(points.back(), q) > 1e-3f) points.push_back(q);
    }
    while (points.size() >= 2 && glm::distance(points.front(), points.back()) <= 1e-3f) points.pop_back();
    // The old index and decisions refer to points of the previous route.
    nearest = -1;
    arc.clear();
    curvature.clear();
    decided.clear();
    // Leaves the tables empty; HasRoute is then false and ShouldBoost returns before reading them.
    if (points.size() < 3) return;

    const std::size_t n = points.size();
    arc.resize(n + 1, 0.f);
    // One entry more than there are points: `i % n` makes the last segment run back to point 0, so
    // arc[n] is the full lap.
    for (std::size_t i = 1; i <= n; ++i) arc[i] = arc[i - 1] + glm::distance(points[i - 1], points[i % n]);
    curvature.resize(n, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        // Near the start this arc is negative; PointAtArc wraps it to the end of the loop.
        const glm::vec2 a = PointAtArc(arc[i] - curvatureWindow);
        const glm::vec2 b = PointAtArc(arc[i] + curvatureWindow);
        const glm::vec2 in = points[i] - a, out = b - points[i];
        const float lin = glm::length(in), lout = glm::length(out);
        if (lin <= 0.f || lout <= 0.f) continue;
        // Rounding can push the ratio just past 1, where acos gives NaN.
        const float cosine = std::clamp(glm::dot(in, out) / (lin * lout), -1.f, 1.f);
        // The turn between the chords in and out, over the arc between their middles.
        curvature[i] = std::acos(cosine) / ((lin + lout) * 0.5f);
    }
    decided.assign(n, -1);
}

glm::vec2 AutoPlayerThrottle::PointAtArc(float s) const {
    const float length = arc.back();
    if (length <= 0.f) return points[0];
    // fmod keeps the sign, so on a lap of 100 an arc of -10 stays -10 and the next line makes it
    // 90.
    s = std::fmod(s, length);
    if (s < 0.f) s += length;
    // The segment i holds arc[i] <= s < arc[i + 1].
    const auto it = std::upper_bound(arc.begin(), arc.end(), s);
    const std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - arc.begin()) - 1));
    const std::size_t n = points.size();
    // Adding the lap length to a tiny negative arc can round to exactly the lap length. The search
    // then ends past the last segment, and this clamp brings it back.
    const std::size_t from = std::min(i, n - 1);
    const float len = arc[from + 1] - arc[from];
    const float f = len > 0.f ? (s - arc[from]) / len : 0.f;
    return points[from] + (points[(from + 1) % n] - points[from]) * f;
}

int AutoPlayerThrottle::FindNearest(const glm::vec2& position) {
    const int n = static_cast<int>(points.size());
    auto distance2 = [&](int i) {
        const glm::vec2 d = points[static_cast<std::size_t>(i)] - position;
        return glm::dot(d, d);
    };
    int best = -1;
    float bestDistance = 0.f;
    if (nearest >= 0) {
        // The first % can be negative, hence the second: with 100 points and nearest 2, 2 - 5 = -3
        // becomes 97. On a route shorter than the window some points are just tested twice.
        int i = ((nearest - kSearchBehind) % n + n) % n;
        for (int k = -kSearchBehind; k <= kSearchAhead; ++k, i = i + 1 == n ? 0 : i + 1) {
            const float d = distance2(i);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
    }
    // Distances are compared squared, so the limit is 40 * 40 = 1600. The full scan also serves
    // the first call after SetRoute, when `nearest` is -1.
    if (best < 0 || bestDistance > kLostDistance * kLostDistance) {
        best = 0;
        bestDistance = distance2(0);
        for (int i = 1; i < n; ++i) {
            const float d = distance2(i);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
    }
    return best;
}

bool AutoPlayerThrottle::ShouldBoost(const glm::vec3& carPosition, const RacerDef& def) {
    // A default Grip has zero steering force, which switches off the sideways test in Decide. Grip
    // is part of the cache's conditions, so alternating between the two overloads with a
    // non-default grip clears the cache on each switch.
    return ShouldBoost(carPosition, def, Grip());
}

bool AutoPlayerThrottle::ShouldBoost(const glm::vec3& carPosition, const RacerDef& def, const Grip& grip) {
    if (!HasRoute()) return false;
    nearest = FindNearest({carPosition.x, carPosition.z});
    const Conditions now{def.speed.y, def.boostSpeed, def.boostLosePerSecond, def.maxRotationSpeed,
                         def.maxRotationSpeedMaxBoost, grip, safety, curvatureWindow};
    if (!(now == decidedFor) || !(def.rotationSpeedAfterBoost == decidedCurve)) {
        decidedFor = now;
        decidedCurve = def.rotationSpeedAfterBoost;
        std::fill(decided.begin(), decided.end(), std::int8_t{-1});
    }
    std::int8_t& decision = decided[static_cast<std::size_t>(nearest)];
    if (decision < 0) decision = Decide(nearest, def, grip) ? 1 : 0;
    return decision == 1;
}

bool AutoPlayerThrottle::Decide(int from, const RacerDef& def, const Grip& grip) const {
    const float fullBoost = def.boostSpeed;
    // Also protects the divisions by fullBoost below.
    if (fullBoost <= 0.f) return false;
    const float decay = def.boostLosePerSecond;

    // Walk the route ahead in time: a boost fresh now, decaying from the next frame on.
    const int n = static_cast<int>(points.size());
    float time = 0.f;
    float walked = 0.f;
    // One lap at most, which ends the walk even when the boost never decays.
    for (int step = 1; step <= n; ++step) {
        // The boost at the start of a segment sets the speed over all of it; the bend at its end
        // is judged with the boost left by then.
        const float boost = std::max(0.f, fullBoost - decay * time);
        const float speed = def.speed.y + boost;
        if (speed <= 0.f) return false;
        const int i = (from + step) % n;
        const float segment = glm::distance(points[static_cast<std::size_t>((i + n - 1) % n)], points[static_cast<std::size_t>(i)]);
        walked += segment;
        time += segment / speed;
        const float b = std::max(0.f, fullBoost - decay * time);
        const float blend = def.rotationSpeedAfterBoost.Evaluate(1.f - b / fullBoost);
        // With a boost of 20 decaying by 5 per second, 15 is left after one second and the curve
        // is read at 0.25. A blend of 0 gives the full-boost turn rate, 1 the unboosted one.
        const float turnRate = Mathf::Lerp(def.maxRotationSpeedMaxBoost, def.maxRotationSpeed, blend);
        // Speed times curvature is the turn rate in radians per second: 30 * 0.02 = 0.6, about 34
        // degrees. With safety at 0.7 the car must be able to turn at about 49.
        const float needed = (def.speed.y + b) * curvature[static_cast<std::size_t>(i)] * Mathf::kRad2Deg;
        if (needed > safety * turnRate) return false;
        if (grip.steerMaxForce > 0.f) {
            // The sideways push a bend of this curvature asks for at this speed, and what the
            // steering gives at the mass of this boost.
            const float v = def.speed.y + b;
            const float mass = Mathf::Lerp(grip.mass, grip.massOnBoost, b / fullBoost);
            // Force over mass is the speed gained per physics step, and the step rate makes it an
            // acceleration: 1 / 2 * 50 = 25. At speed 30 and curvature 0.02 the bend needs 900 *
            // 0.02 = 18, more than 0.7 * 25 = 17.5, so the boost is refused.
            const float available = grip.steerMaxForce / std::max(mass, 1e-3f) * grip.stepsPerSecond;
            if (v * v * curvature[static_cast<std::size_t>(i)] > safety * available) return false;
        }
        // Once the boost has run out, what lies further is the same whatever is decided now.
        if (b <= 0.f && walked > curvatureWindow) break;
    }
    return true;
}

}  // namespace lapline
