#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsRayTriangle.h"

namespace lapline {
namespace {

// Bullet's own test, keeping the closest hit as PhysicsTriangleRay does.
struct BulletClosest final : btTriangleRaycastCallback {
    BulletClosest(const btVector3& from, const btVector3& to, unsigned int flags)
        : btTriangleRaycastCallback(from, to, flags) {}
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int index) override {
        normal = n;
        triangle = index;
        return fraction;
    }
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// A wide ring road far from the origin (large coordinates, small triangles: rounding matters),
// bumpy, with raised borders, a few folded quads whose halves face away from each other, and
// degenerate triangles (a repeated corner, three corners on a line) as generated meshes have.
struct Road {
    static constexpr int kSegments = 240, kAcross = 8;
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    Road() {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> bump(-0.3f, 0.3f);
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSegments;
            for (int k = 0; k <= kAcross; ++k) {
                const float r = 420.0f + 1.7f * static_cast<float>(k);
                const float y = 35.0f + bump(rng) + (k < 1 || k > kAcross - 1 ? 1.2f : 0.0f) + (s % 37 == 0 ? 2.5f : 0.0f);
                vertices.emplace_back(r * std::cos(a), y, r * std::sin(a));
            }
        }
        const auto at = [](int s, int k) { return s * (kAcross + 1) + k; };
        for (int s = 0; s < kSegments; ++s) {
            for (int k = 0; k < kAcross; ++k) {
                indices.insert(indices.end(), {at(s, k), at(s + 1, k), at(s + 1, k + 1), at(s, k), at(s + 1, k + 1), at(s, k + 1)});
            }
            indices.insert(indices.end(), {at(s, 0), at(s, 0), at(s + 1, 1)});  // a repeated corner
            indices.insert(indices.end(), {at(s, 0), at(s, 1), at(s, 2)});      // nearly on a line
        }
    }
    static constexpr int PerSegment() { return 2 * kAcross + 2; }
    btVector3 Corner(int triangle, int j) const { return vertices[static_cast<std::size_t>(indices[3 * static_cast<std::size_t>(triangle) + j])]; }
};

// The ray test must find what Bullet's finds bit for bit (hit or not, fraction, normal,
// triangle) after every triangle of a run, for each combination of the flags it reads: piste
// rays straight down onto the road (at random points, at corners, through the middle of shared
// edges), slanted rays, rays from below onto the back faces, rays along the surface.
TEST(PhysicsRayTriangle, FindsBulletsHitsBitForBit) {
    const Road road;
    std::vector<PhysicsRayTriangle> triangles;
    for (std::size_t t = 0; t < road.indices.size() / 3; ++t) {
        const int i = static_cast<int>(t);
        triangles.emplace_back(road.Corner(i, 0), road.Corner(i, 1), road.Corner(i, 2));
    }
    const unsigned int flagSets[] = {0, btTriangleRaycastCallback::kF_FilterBackfaces,
                                     btTriangleRaycastCallback::kF_KeepUnflippedNormal,
                                     btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_KeepUnflippedNormal |
                                         btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest};
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> segment(1, Road::kSegments - 2);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long hits = 0, tests = 0;
    for (int r = 0; r < 6000; ++r) {
        const int s = segment(rng);
        const int first = (s - 1) * Road::PerSegment();
        const int triangle = first + Road::PerSegment() + static_cast<int>(unit(rng) * (2 * Road::kAcross - 1));
        const btVector3 a = road.Corner(triangle, 0), b = road.Corner(triangle, 1), c = road.Corner(triangle, 2);
        btVector3 target;
        switch (kind(rng)) {
            case 0: target = a; break;                 // a shared corner
            case 1: target = (a + b) * 0.5f; break;    // a shared edge
            case 2: target = (b + c) * 0.5f; break;
            default: {
                const float u = unit(rng), v = unit(rng) * (1.0f - u);
                target = a + (b - a) * u + (c - a) * v;
            }
        }
        btVector3 from = target + btVector3(0, 2.0f, 0), to = target - btVector3(0, 3.0f, 0);  // a piste ray
        switch (r % 5) {
            case 1: from += btVector3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f) * 4.0f; break;  // slanted
            case 2: std::swap(from, to); break;                                             // from below
            case 3: {                                                                        // along the surface
                from = target + (target - a) * 3.0f;
                to = target - (target - a) * 3.0f;
                break;
            }
            default: break;
        }
        for (const unsigned int flags : flagSets) {
            BulletClosest bullet(from, to, flags);
            PhysicsTriangleRay ours(from, to, flags);
            for (int t = first; t < first + 3 * Road::PerSegment(); ++t) {
                btVector3 corners[3] = {road.Corner(t, 0), road.Corner(t, 1), road.Corner(t, 2)};
                bullet.processTriangle(corners, 0, t);
                ours.Test(triangles[static_cast<std::size_t>(t)], t);
                ++tests;
                ASSERT_EQ(ours.triangle, bullet.triangle) << "ray " << r << " flags " << flags << " triangle " << t;
                ASSERT_EQ(Bits(ours.fraction), Bits(bullet.m_hitFraction)) << "ray " << r << " flags " << flags;
                for (int i = 0; i < 3; ++i) ASSERT_EQ(Bits(ours.normal[i]), Bits(bullet.normal[i])) << "ray " << r;
            }
            if (ours.triangle >= 0) ++hits;
        }
    }
    // The runs hit often enough, and miss often enough, to mean something.
    EXPECT_GT(hits, tests / 3 / Road::PerSegment() / 3);
    EXPECT_LT(hits, tests / 3 / Road::PerSegment());
}

}  // namespace
}  // namespace lapline
