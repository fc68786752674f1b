/*
 * Turns a line of points with width and colour into a flat strip of left and right vertex pairs.
 * BuildPolyline and BuildTrail work out a width and colour per point, then hand over to Build,
 * which drops near duplicates, measures the length, emits one or more pairs at each point and
 * links neighbouring pairs with triangles. The scratch vectors are refilled on each call, so one
 * builder serves one build at a time.
 */
#include "engine/render/RibbonBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace lapline {
namespace {

constexpr float kMinStep = 1e-4f;
constexpr float kArcStep = 3.14159265f / 8.f;  // round joins: one wedge per 22.5 degrees

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// The right-hand side of travel along `t` on a ribbon showing `n`.
glm::vec3 Side(const glm::vec3& n, const glm::vec3& t) {
    // With n = (0, 1, 0) and t = (0, 0, 1) this gives (1, 0, 0): heading along +z, right is +x.
    // Swapping the operands would swap the ribbon's edges and turn its triangles over.
    glm::vec3 s = glm::cross(n, t);
    if (glm::length(s) > 1e-6f) return glm::normalize(s);
    // Travelling straight towards the viewer: any perpendicular will do.
    s = glm::cross(glm::vec3(0.f, 1.f, 0.f), t);
    if (glm::length(s) < 1e-6f) s = glm::cross(glm::vec3(1.f, 0.f, 0.f), t);
    return glm::normalize(s);
}

}  // namespace

void RibbonBuilder::Emit(const glm::vec3& left, const glm::vec3& right, float u, const glm::vec4& color) {
    vertices_.push_back(left);
    vertices_.push_back(right);
    uvs_.emplace_back(u, 0.f);
    uvs_.emplace_back(u, 1.f);
    colors_.push_back(color);
    colors_.push_back(color);
}

void RibbonBuilder::Build(std::span<const Point> points, const Options& options, Mesh& out) {
    points_.clear();
    for (const Point& p : points) {
        // The distance is taken from the last kept point, not the last input one, so a line
        // creeping on in tiny steps still advances.
        if (points_.empty() || glm::distance(points_.back().position, p.position) > kMinStep) points_.push_back(p);
    }
    // A closed line whose first point is repeated at the end would get a closing segment without a
    // direction, so the repeat is dropped.
    if (options.loop && points_.size() > 2 &&
        glm::distance(points_.back().position, points_.front().position) <= kMinStep) {
        points_.pop_back();
    }
    const std::size_t n = points_.size();
    vertices_.clear();
    uvs_.clear();
    colors_.clear();
    normals_.clear();
    indices_.clear();
    if (n < 2) {
        out.Clear();
        return;
    }
    const bool loop = options.loop && n > 2;

    distance_.resize(n);
    distance_[0] = 0.f;
    for (std::size_t i = 1; i < n; ++i) {
        distance_[i] = distance_[i - 1] + glm::distance(points_[i - 1].position, points_[i].position);
    }
    const float total =
        distance_[n - 1] + (loop ? glm::distance(points_[n - 1].position, points_[0].position) : 0.f);
    const glm::vec3 fixedNormal = SafeNormalize(options.faceNormal, glm::vec3(0.f, 1.f, 0.f));
    // At a straight point cosHalf is 1, so a limit below 1 would send even that to the round join.
    const float mitreLimit = std::max(1.f, options.mitreLimit);

    // Emits the join at point i; `lastOnly` emits just its final pair (where a loop starts).
    auto join = [&](std::size_t i, float u, bool lastOnly) {
        const Point& pt = points_[i];
        const glm::vec3 p = pt.position;
        const float hw = std::max(0.f, pt.width) * 0.5f;
        const glm::vec3 nrm = options.alignment == Alignment::View
                                  ? SafeNormalize(options.cameraPosition - p, fixedNormal)
                                  : fixedNormal;
        const bool hasPrev = loop || i > 0;
        const bool hasNext = loop || i + 1 < n;
        const glm::vec3 prev = points_[(i + n - 1) % n].position;
        const glm::vec3 next = points_[(i + 1) % n].position;
        const glm::vec3 t0 = glm::normalize(hasPrev ? p - prev : next - p);
        const glm::vec3 t1 = hasNext ? glm::normalize(next - p) : t0;
        const glm::vec3 s0 = Side(nrm, t0), s1 = Side(nrm, t1);
        const std::size_t first = vertices_.size();

        // The sum points along the bisector of the two sides, and cosHalf is the cosine of half
        // the turn. Moving the corner hw / cosHalf along m puts it on both offset edges: a 90
        // degree turn gives 1 / 0.707 = 1.41. With a mitreLimit of 2, turns up to 120 degrees
        // (cosHalf 0.5) stay mitred. On a full reversal the sum vanishes, cosHalf becomes 0 and
        // the round join is taken.
        const glm::vec3 sum = s0 + s1;
        const float sumLen = glm::length(sum);
        const glm::vec3 m = sumLen > 1e-4f ? sum / sumLen : s0;
        const float cosHalf = sumLen > 1e-4f ? glm::dot(m, s0) : 0.f;
        if (!(hasPrev && hasNext) || cosHalf * mitreLimit >= 1.f) {
            const float scale = (hasPrev && hasNext) ? 1.f / cosHalf : 1.f;
            Emit(p - m * hw * scale, p + m * hw * scale, u, pt.color);
        } else {
            // Round join: the outer edge follows an arc, the inner edge meets at one point. That
            // point reaches back along each neighbouring segment by at most half its length, so
            // the joins at both ends of a short segment never cross (which would flip triangles).
            const bool turnRight = glm::dot(t1, s0) > 0.f;
            const float sign = turnRight ? 1.f : -1.f;
            const float shortest = std::min(glm::distance(prev, p), glm::distance(p, next));
            const float sinHalf = std::sqrt(std::max(0.f, 1.f - cosHalf * cosHalf));
            float innerScale = cosHalf > 1e-4f ? 1.f / cosHalf : 0.f;
            // hw * innerScale * sinHalf is how far the inner point reaches back along a segment.
            // For hw 1, a 150 degree turn and a shortest segment of 2, the mitre would want 1 /
            // 0.259 = 3.86, but the cap gives 0.5 * 2 / 0.966 = 1.04.
            if (hw > 0.f && sinHalf > 1e-6f) innerScale = std::min(innerScale, 0.5f * shortest / (hw * sinHalf));
            const glm::vec3 inner = sumLen > 1e-4f ? p + sign * m * hw * innerScale : p;
            const glm::vec3 a = -sign * s0, b = -sign * s1;
            float angle = std::atan2(glm::dot(glm::cross(a, b), nrm), glm::dot(a, b));
            if (sumLen <= 1e-4f) {
                // A full reversal: go round the front, the way the line was heading.
                glm::vec3 mid = std::cos(angle * 0.5f) * a + std::sin(angle * 0.5f) * glm::cross(nrm, a);
                if (glm::dot(mid, t0) < 0.f) angle = -angle;
            }
            // A turn of 150 degrees / 22.5 is 6.67, so 7 steps and 8 pairs; lastOnly keeps just j
            // = steps, the edge towards the next segment.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(angle) / kArcStep)));
            for (int j = lastOnly ? steps : 0; j <= steps; ++j) {
                const float th = angle * static_cast<float>(j) / static_cast<float>(steps);
                const glm::vec3 dir = std::cos(th) * a + std::sin(th) * glm::cross(nrm, a);
                const glm::vec3 outer = p + dir * hw;
                if (turnRight) Emit(outer, inner, u, pt.color);
                else Emit(inner, outer, u, pt.color);
            }
        }
        for (std::size_t v = first; v < vertices_.size(); ++v) normals_.push_back(nrm);
    };

    const float invTotal = total > 0.f ? 1.f / total : 0.f;
    // A loop starts with only the last pair of join 0 at u = 0 and ends with the whole join at u =
    // 1. Its final pair lies on the first one but needs its own vertices, because u differs.
    for (std::size_t i = 0; i < n; ++i) join(i, distance_[i] * invTotal, loop && i == 0);
    if (loop) join(0, 1.f, false);

    const std::uint32_t pairs = static_cast<std::uint32_t>(vertices_.size() / 2);
    for (std::uint32_t j = 0; j + 1 < pairs; ++j) {
        const std::uint32_t a = 2 * j, b = a + 1, c = a + 2, d = a + 3;
        indices_.insert(indices_.end(), {a, c, d, a, d, b});
    }
    out.SetVertices(vertices_);
    out.SetNormals(normals_);
    out.SetUVs(uvs_);
    out.SetColors(colors_);
    out.SetSubMeshCount(1);
    out.SetTriangles(indices_, 0);
}

void RibbonBuilder::BuildPolyline(std::span<const glm::vec3> points, float startWidth, float endWidth,
                                  const glm::vec4& startColor, const glm::vec4& endColor, const Options& options,
                                  Mesh& out) {
    // input_ must stay separate from points_, which Build clears before it reads the span.
    std::vector<Point>& pts = input_;
    pts.clear();
    float total = 0.f;
    for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
    float along = 0.f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) along += glm::distance(points[i - 1], points[i]);
        // Points at lengths 0, 1 and 4 get f = 0, 0.25 and 1, so a width from 2 to 0 becomes 2,
        // 1.5 and 0.
        const float f = total > 0.f ? along / total : 0.f;
        pts.push_back({points[i], startWidth + (endWidth - startWidth) * f, glm::mix(startColor, endColor, f)});
    }
    Build(pts, options, out);
}

void RibbonBuilder::BuildTrail(std::span<const TrailPoint> points, float now, float lifetime, float startWidth,
                               float endWidth, const glm::vec4& startColor, const glm::vec4& endColor,
                               const Options& options, Mesh& out) {
    std::vector<Point>& pts = input_;
    pts.clear();
    if (lifetime > 0.f) {
        for (const TrailPoint& tp : points) {
            const float age = now - tp.birthTime;
            if (age > lifetime) continue;
            // With lifetime 5 and age 2, f is 0.4 and a width from 1 to 0 comes to 0.6.
            const float f = std::clamp(age / lifetime, 0.f, 1.f);
            pts.push_back({tp.position, startWidth + (endWidth - startWidth) * f, glm::mix(startColor, endColor, f)});
        }
    }
    Build(pts, options, out);
}

}  // namespace lapline
