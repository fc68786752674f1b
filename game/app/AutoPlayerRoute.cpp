#include "game/app/AutoPlayerRoute.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace lapline {
namespace {

glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.z}; }

// The left perpendicular of a direction given as (x, z): (−z, x), a left turn.
glm::vec2 Perpendicular(const glm::vec2& d) { return {-d.y, d.x}; }

glm::vec2 NearestOnSegment(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
}

// The centre path as a closed loop of distinct points (a repeated closing point dropped).
std::vector<glm::vec2> CentreLoop(const std::vector<glm::vec3>& centrePath) {
    std::vector<glm::vec2> loop;
    for (const auto& p : centrePath) {
        const glm::vec2 q = Flat(p);
        if (loop.empty() || glm::distance(loop.back(), q) > 1e-3f) loop.push_back(q);
    }
    while (loop.size() >= 2 && glm::distance(loop.front(), loop.back()) <= 1e-3f) loop.pop_back();
    return loop;
}

// `count` points at equal distances round the loop, the first at the point of the loop nearest
// to `from`.
std::vector<glm::vec2> Resample(const std::vector<glm::vec2>& loop, const glm::vec2& from, float spacing) {
    const std::size_t n = loop.size();
    std::size_t bestSegment = 0;
    glm::vec2 bestPoint = loop[0];
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 q = NearestOnSegment(loop[i], loop[(i + 1) % n], from);
        const float d = glm::distance(q, from);
        if (d < bestDistance) {
            bestDistance = d;
            bestSegment = i;
            bestPoint = q;
        }
    }
    // The loop walked from the projected point back to it.
    std::vector<glm::vec2> walk{bestPoint};
    for (std::size_t k = 1; k <= n; ++k) walk.push_back(loop[(bestSegment + k) % n]);
    walk.push_back(bestPoint);
    double length = 0.;
    for (std::size_t i = 1; i < walk.size(); ++i) length += glm::distance(walk[i - 1], walk[i]);
    if (!std::isfinite(length) || length <= 0.) return {};
    // As many points as the spacing asks, within what the path's own size warrants.
    const double wanted = std::min(length / static_cast<double>(spacing),
                                   static_cast<double>(std::min(AutoPlayerRoute::kMaxPoints, 64 * n)));
    const int count = std::max(8, static_cast<int>(std::lround(wanted)));
    const float step = static_cast<float>(length / count);

    std::vector<glm::vec2> out;
    out.reserve(static_cast<std::size_t>(count));
    std::size_t segment = 1;
    float segmentStart = 0.f;  // arc length at walk[segment - 1]
    for (int j = 0; j < count; ++j) {
        const float s = step * static_cast<float>(j);
        while (segment + 1 < walk.size() &&
               segmentStart + glm::distance(walk[segment - 1], walk[segment]) < s) {
            segmentStart += glm::distance(walk[segment - 1], walk[segment]);
            ++segment;
        }
        const float len = glm::distance(walk[segment - 1], walk[segment]);
        const float f = len > 0.f ? std::clamp((s - segmentStart) / len, 0.f, 1.f) : 0.f;
        out.push_back(walk[segment - 1] + (walk[segment] - walk[segment - 1]) * f);
    }
    return out;
}

// Weight of the bending against the length in the smoothing.
constexpr float kBending = 10.f;
// Successive over-relaxation of the smoothing: the line settles in a few hundred passes instead
// of thousands (any factor below 2 converges).
constexpr float kOverRelaxation = 1.9f;

struct Interval {
    float lo = 0.f, hi = 0.f;
    bool empty = true;
};

// The smoothing passes over the closed line of points centre[i] + normal[i] x offset[i]: in each,
// points 1 to n - 1 in turn (point 0, the start, is never moved) take their over-relaxed best
// offset given their two neighbours on either side, the earlier ones already moved in this pass.
// A pass is one long chain of dependent arithmetic (each point waits for the one before), so its
// cost is the chain's length: the points are kept in x and z arrays beside the offsets, with
// copies of the points across the loop's closing at both ends, so that no point is recomputed
// and no neighbour index is wrapped, and the points just moved stay in registers. Every value
// comes from the same operations in the same order as point by point: the line is the same to
// the last bit.
void Smooth(const std::vector<glm::vec2>& centre, const std::vector<glm::vec2>& normal, const std::vector<float>& lo,
            const std::vector<float>& hi, int iterations, std::vector<float>& offset) {
    const std::size_t n = centre.size();
    // Point i at [i + 2]; [1] is point n - 1 and [n + 2], [n + 3] are points 0 and 1.
    std::vector<float> x(n + 4), z(n + 4);
    for (std::size_t i = 0; i < n; ++i) {
        x[i + 2] = centre[i].x + normal[i].x * offset[i];
        z[i + 2] = centre[i].y + normal[i].y * offset[i];
    }
    x[1] = x[n + 1];
    z[1] = z[n + 1];
    x[n + 2] = x[2];
    z[n + 2] = z[2];
    x[n + 3] = x[3];
    z[n + 3] = z[3];
    constexpr float kNear = 1.f + 4.f * kBending, kFar = kBending, kSum = 2.f + 6.f * kBending;
    // Moves point i, given its neighbours' points (the two before it already moved this pass),
    // and returns its new point in x and z.
    auto move = [&](std::size_t i, float x2, float x1, float z2, float z1, float& xi, float& zi) {
        const std::size_t p = i + 2;
        const float tx = ((x1 + x[p + 1]) * kNear - (x2 + x[p + 2]) * kFar) / kSum;
        const float tz = ((z1 + z[p + 1]) * kNear - (z2 + z[p + 2]) * kFar) / kSum;
        const float best = (tx - centre[i].x) * normal[i].x + (tz - centre[i].y) * normal[i].y;
        const float o = std::clamp(offset[i] + (best - offset[i]) * kOverRelaxation, lo[i], hi[i]);
        offset[i] = o;
        xi = centre[i].x + normal[i].x * o;
        zi = centre[i].y + normal[i].y * o;
        x[p] = xi;
        z[p] = zi;
    };
    for (int it = 0; it < iterations; ++it) {
        // The two points before the one being moved ride along in registers: the chain from one
        // point to the next does not go through memory.
        float x2 = x[1], x1 = x[2], z2 = z[1], z1 = z[2], xi = 0.f, zi = 0.f;
        move(1, x2, x1, z2, z1, xi, zi);
        x[n + 3] = xi;  // point n - 1 sees the moved point 1 as its second neighbour
        z[n + 3] = zi;
        for (std::size_t i = 2; i < n; ++i) {
            x2 = x1;
            x1 = xi;
            z2 = z1;
            z1 = zi;
            move(i, x2, x1, z2, z1, xi, zi);
        }
        x[1] = x[n + 1];  // and the next pass's point 1 sees the moved point n - 1
        z[1] = z[n + 1];
    }
}

}  // namespace

float AutoPlayerRoute::Distance(const Footprint& f, const glm::vec2& point) {
    const glm::vec2 side = Perpendicular(f.axis);
    const glm::vec2 d = point - f.center;
    const glm::vec2 local{std::abs(glm::dot(d, f.axis)) - f.halfSize.x, std::abs(glm::dot(d, side)) - f.halfSize.y};
    return glm::length(glm::max(local, glm::vec2(0.f)));
}

float AutoPlayerRoute::SegmentDistance(const Footprint& f, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 side = Perpendicular(f.axis);
    auto toLocal = [&](const glm::vec2& p) { return glm::vec2(glm::dot(p - f.center, f.axis), glm::dot(p - f.center, side)); };
    const glm::vec2 la = toLocal(a), lb = toLocal(b);
    // Clip the segment against the rectangle (Liang–Barsky): any part left inside means it crosses.
    float t0 = 0.f, t1 = 1.f;
    const glm::vec2 d = lb - la;
    bool inside = true;
    for (int axis = 0; axis < 2 && inside; ++axis) {
        for (const float sign : {-1.f, 1.f}) {
            const float p = sign * d[axis];
            const float q = f.halfSize[axis] - sign * la[axis];
            if (p == 0.f) {
                if (q < 0.f) inside = false;
                continue;
            }
            const float r = q / p;
            if (p < 0.f) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
            if (t0 > t1) inside = false;
        }
    }
    if (inside) return 0.f;
    float best = std::min(Distance(f, a), Distance(f, b));
    for (const float sx : {-1.f, 1.f}) {
        for (const float sy : {-1.f, 1.f}) {
            const glm::vec2 corner = f.center + f.axis * (sx * f.halfSize.x) + side * (sy * f.halfSize.y);
            best = std::min(best, glm::distance(corner, NearestOnSegment(a, b, corner)));
        }
    }
    return best;
}

AutoPlayerRoute::Result AutoPlayerRoute::Plan(const std::vector<glm::vec3>& centrePath, const glm::vec3& start,
                                              const glm::vec3& checkpoint, const std::vector<Footprint>& obstacles,
                                              const Settings& settings) {
    Result result;
    const std::vector<glm::vec2> loop = CentreLoop(centrePath);
    if (loop.size() < 3 || !(settings.spacing > 0.f)) return result;
    const auto finite = [](const glm::vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    if (!std::all_of(loop.begin(), loop.end(), finite) || !finite(Flat(start)) || !finite(Flat(checkpoint)))
        return result;

    const std::vector<glm::vec2> centre = Resample(loop, Flat(start), settings.spacing);
    if (centre.empty()) return result;
    result.valid = true;
    const int n = static_cast<int>(centre.size());
    auto at = [n](int i) { return static_cast<std::size_t>(((i % n) + n) % n); };
    std::vector<glm::vec2> normal(centre.size());
    for (int i = 0; i < n; ++i) {
        const glm::vec2 t = centre[at(i + 1)] - centre[at(i - 1)];
        const float len = glm::length(t);
        normal[at(i)] = len > 0.f ? Perpendicular(t / len) : glm::vec2(0.f);
    }

    // Allowed lateral offsets along each point's normal.
    const float halfPiste = std::isfinite(settings.pisteWidth) ? std::max(0.f, settings.pisteWidth * 0.5f) : 0.f;
    // Probes across the piste one unit apart, or fewer on a piste wider than the probes allow.
    const float lateralStep = std::max(1.f, 2.f * halfPiste / static_cast<float>(kMaxLateralSteps));
    const float corridor = std::max(0.f, halfPiste - settings.edgeMargin);
    std::vector<float> lo(centre.size(), -corridor), hi(centre.size(), corridor);

    // The start is where the route begins and ends: fixed.
    const float startOffset = glm::dot(Flat(start) - centre[0], normal[0]);
    lo[0] = hi[0] = startOffset;

    // The checkpoint: the nearest centre point keeps an offset that passes within the radius.
    int k = 0;
    for (int i = 1; i < n; ++i)
        if (glm::distance(centre[at(i)], Flat(checkpoint)) < glm::distance(centre[at(k)], Flat(checkpoint))) k = i;
    const glm::vec2 toCheckpoint = Flat(checkpoint) - centre[at(k)];
    const float checkpointOffset = glm::dot(toCheckpoint, normal[at(k)]);
    const float along = glm::dot(toCheckpoint, Perpendicular(normal[at(k)]) * -1.f);
    const float reach = std::sqrt(std::max(0.f, settings.checkpointRadius * settings.checkpointRadius - along * along));
    auto applyCheckpoint = [&] {
        if (k == 0) return;  // the start is fixed; a checkpoint on it is a content problem
        const float wlo = checkpointOffset - reach, whi = checkpointOffset + reach;
        const float nlo = std::max(lo[at(k)], wlo), nhi = std::min(hi[at(k)], whi);
        if (nlo <= nhi) {
            lo[at(k)] = nlo;
            hi[at(k)] = nhi;
        } else {
            // The window lies outside what else is allowed: the window wins, at its nearest end.
            lo[at(k)] = hi[at(k)] = nhi < wlo ? wlo : whi;
        }
    };
    applyCheckpoint();

    // Obstacles: each blocks an interval of offsets at the points it comes near; it is passed on
    // the side that leaves the most room, given what is already decided.
    for (const Footprint& f : obstacles) {
        std::vector<Interval> blocked(centre.size());
        bool any = false;
        for (int i = 0; i < n; ++i) {
            const std::size_t ii = at(i);
            if (Distance(f, centre[ii]) > halfPiste + settings.clearance) continue;
            Interval& b = blocked[ii];
            for (int s = 0; -halfPiste + lateralStep * static_cast<float>(s) <= halfPiste; ++s) {
                const float t = -halfPiste + lateralStep * static_cast<float>(s);
                if (Distance(f, centre[ii] + normal[ii] * t) >= settings.clearance) continue;
                if (b.empty) b.lo = b.hi = t;
                b.lo = std::min(b.lo, t - lateralStep);
                b.hi = std::max(b.hi, t + lateralStep);
                b.empty = false;
                any = true;
            }
        }
        if (!any) continue;
        float roomLeft = std::numeric_limits<float>::infinity(), roomRight = roomLeft;
        for (int i = 0; i < n; ++i) {
            const std::size_t ii = at(i);
            if (blocked[ii].empty) continue;
            roomLeft = std::min(roomLeft, hi[ii] - blocked[ii].hi);
            roomRight = std::min(roomRight, blocked[ii].lo - lo[ii]);
        }
        const bool passLeft = roomLeft >= roomRight;
        for (int i = 0; i < n; ++i) {
            const std::size_t ii = at(i);
            if (blocked[ii].empty) continue;
            if (passLeft) lo[ii] = std::max(lo[ii], blocked[ii].hi);
            else hi[ii] = std::min(hi[ii], blocked[ii].lo);
        }
    }
    // Gaps too narrow for the clearance: the line runs through their middle.
    for (std::size_t i = 0; i < centre.size(); ++i) {
        if (lo[i] > hi[i]) lo[i] = hi[i] = (lo[i] + hi[i]) * 0.5f;
    }
    lo[0] = hi[0] = startOffset;
    applyCheckpoint();

    // Smoothing: each point in turn takes the offset, within its bounds, that minimises the
    // line's length (squared first differences, which pull it taut across the bends) plus its
    // bending (squared second differences, weighted so that a bend is rounded over a few points
    // rather than kinked at an apex), until the line settles. The start (point 0) stays put.
    std::vector<float> offset(centre.size());
    for (std::size_t i = 0; i < centre.size(); ++i) offset[i] = std::clamp(0.f, lo[i], hi[i]);
    Smooth(centre, normal, lo, hi, settings.iterations, offset);
    auto point = [&](int i) { return centre[at(i)] + normal[at(i)] * offset[at(i)]; };

    result.points.reserve(centre.size() + 1);
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = point(i);
        result.points.emplace_back(p.x, start.y, p.y);
    }
    result.points.push_back(result.points.front());
    result.checkpointIndex = k;
    result.checkpointDistance = glm::distance(point(k), Flat(checkpoint));
    for (const Footprint& f : obstacles) {
        for (std::size_t i = 1; i < result.points.size(); ++i)
            result.minClearance = std::min(result.minClearance,
                                           SegmentDistance(f, Flat(result.points[i - 1]), Flat(result.points[i])));
    }
    result.clear = result.minClearance >= settings.clearance - settings.spacing &&
                   result.checkpointDistance <= settings.checkpointRadius + 1e-3f;
    return result;
}

AutoPlayerRoute::Result AutoPlayerRoute::PlanRough(const std::vector<glm::vec3>& centrePath, const glm::vec3& start,
                                                   const glm::vec3& checkpoint, int strokes, const Settings& settings) {
    Result result;
    const std::vector<glm::vec2> loop = CentreLoop(centrePath);
    if (loop.size() < 3 || settings.spacing <= 0.f || strokes < 2) return result;
    result.valid = true;

    // The loop from the start, finely sampled; the strokes' ends are taken from it.
    const std::vector<glm::vec2> centre = Resample(loop, Flat(start), 1.f);
    const int n = static_cast<int>(centre.size());
    int k = 0;
    for (int i = 1; i < n; ++i)
        if (glm::distance(centre[static_cast<std::size_t>(i)], Flat(checkpoint)) <
            glm::distance(centre[static_cast<std::size_t>(k)], Flat(checkpoint)))
            k = i;
    std::vector<glm::vec2> corners{Flat(start)};
    const int checkpointStroke = std::clamp(static_cast<int>(std::lround(static_cast<float>(k) * strokes / n)), 1, strokes - 1);
    for (int s = 1; s < strokes; ++s) {
        if (s == checkpointStroke) corners.push_back(Flat(checkpoint));
        else corners.push_back(centre[static_cast<std::size_t>(s * n / strokes)]);
    }
    corners.push_back(Flat(start));

    // The finger moves along each stroke at the drawing spacing.
    for (std::size_t c = 1; c < corners.size(); ++c) {
        const glm::vec2 a = corners[c - 1], b = corners[c];
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / settings.spacing)));
        for (int j = 0; j < steps; ++j) {
            const glm::vec2 p = a + (b - a) * (static_cast<float>(j) / static_cast<float>(steps));
            if (c == static_cast<std::size_t>(checkpointStroke) + 1 && j == 0)
                result.checkpointIndex = static_cast<int>(result.points.size());
            result.points.emplace_back(p.x, start.y, p.y);
        }
    }
    result.points.emplace_back(start);
    result.checkpointDistance = 0.f;
    result.clear = true;
    return result;
}

}  // namespace lapline
