#include "engine/physics/PhysicsBoxTriangleAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace lapline {

namespace {

// The geometry is done on plain floats: indexing Bullet's SIMD vectors component by component
// stalls on every store-to-load, which made this several times slower.
using V = glm::vec3;

// Below this, a direction component counts as zero: the box feature spans that axis.
constexpr float kParallel = 1e-3f;
// A box face or edge axis must beat the triangle's own face by this much to be chosen, so that
// a box resting on a mesh keeps the mesh's normal instead of flickering between axes.
constexpr float kAxisTolerance = 2e-3f;

struct Axis {
    V dir{0.0f};      // unit, from the triangle towards the box (box frame)
    float sep = -BT_LARGE_FLOAT;
    int kind = -1;    // 0 triangle face, 1 box face, 2 box edge x triangle edge
    int boxAxis = 0;
    int triEdge = 0;
};

// Separation of the box (at the origin, half extents h) and the triangle along axis a, whose
// length is 1 / invLen. `positive` tells whether the box lies on the +a side of the triangle.
inline float Separation(const V& a, float invLen, const V& h, const V p[3], bool& positive) {
    const float r = h.x * std::abs(a.x) + h.y * std::abs(a.y) + h.z * std::abs(a.z);
    const float t0 = glm::dot(a, p[0]), t1 = glm::dot(a, p[1]), t2 = glm::dot(a, p[2]);
    const float tmin = std::min(t0, std::min(t1, t2));
    const float tmax = std::max(t0, std::max(t1, t2));
    const float overlapPos = r - tmin;  // triangle on the +a side of the box
    const float overlapNeg = tmax + r;  // triangle on the -a side
    positive = overlapPos >= overlapNeg;
    return -std::min(overlapPos, overlapNeg) * invLen;
}

// Whether raw / sqrt(l2) > value, without the square root.
inline bool Exceeds(float raw, float l2, float value) {
    if (value >= 0.0f) return raw > 0.0f && raw * raw > value * value * l2;
    return raw >= 0.0f || raw * raw < value * value * l2;
}

float SignOr(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// Closest points of segments [a0, a1] and [b0, b1].
void ClosestOnSegments(const V& a0, const V& a1, const V& b0, const V& b1, V& onA, V& onB) {
    const V d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float eps = 1e-12f;
    float s = 0.0f, t = 0.0f;
    if (a <= eps && e <= eps) {
        // two points
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    onA = a0 + d1 * s;
    onB = b0 + d2 * t;
}

// Whether q (on the triangle's plane) lies inside the triangle.
bool InsideTriangle(const V& q, const V p[3], const V& n) {
    for (int i = 0; i < 3; ++i) {
        const V& a = p[i];
        const V& b = p[(i + 1) % 3];
        if (glm::dot(glm::cross(b - a, q - a), n) < -1e-6f) return false;
    }
    return true;
}

V ToV(const btVector3& v) { return V(v.x(), v.y(), v.z()); }
btVector3 ToBt(const V& v) { return btVector3(v.x, v.y, v.z); }

}  // namespace

int PhysicsBoxTriangleAlgorithm::Collide(const btVector3& halfExtents, const btTransform& boxPose,
                                         const btVector3 triangle[3], btScalar threshold,
                                         Contact out[kMaxContacts]) {
    const btVector3 local[3] = {boxPose.invXform(triangle[0]), boxPose.invXform(triangle[1]),
                                boxPose.invXform(triangle[2])};
    return CollideLocal(halfExtents, boxPose, local, threshold, out);
}

int PhysicsBoxTriangleAlgorithm::CollideLocal(const btVector3& halfExtents, const btTransform& boxPose,
                                              const btVector3 triangle[3], btScalar threshold,
                                              Contact out[kMaxContacts]) {
    const V h = ToV(halfExtents);
    const V p[3] = {ToV(triangle[0]), ToV(triangle[1]), ToV(triangle[2])};
    const V e[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
    V n = glm::cross(e[0], p[2] - p[0]);
    const float scale2 = std::max(glm::dot(e[0], e[0]), std::max(glm::dot(e[1], e[1]), glm::dot(e[2], e[2])));
    const float n2 = glm::dot(n, n);
    if (!(scale2 > 0.0f) || n2 <= 1e-12f * scale2 * scale2) return 0;  // no area, no surface
    n /= std::sqrt(n2);

    // Box faces first: the cheapest, and they reject most triangles that are only near the box.
    Axis best, bestBox, bestEdge;
    const V units[3] = {V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)};
    for (int k = 0; k < 3; ++k) {
        bool positive;
        const float sep = Separation(units[k], 1.0f, h, p, positive);
        if (sep > threshold) return 0;
        if (sep > bestBox.sep) bestBox = {positive ? units[k] : -units[k], sep, 1, k, 0};
    }
    {
        bool positive;
        best.sep = Separation(n, 1.0f, h, p, positive);
        if (best.sep > threshold) return 0;
        best.dir = positive ? n : -n;
        best.kind = 0;
    }
    if (bestBox.sep > best.sep + kAxisTolerance) best = bestBox;

    // Edge axes (box axis x triangle edge). Their lengths vary; the tests below compare
    // raw / length against a value without a square root, which only the winners pay.
    const float beat = best.sep + kAxisTolerance;
    for (int j = 0; j < 3; ++j) {
        const V& d = e[j];
        const float len2 = glm::dot(d, d);
        const V axes[3] = {V(0.0f, -d.z, d.y), V(d.z, 0.0f, -d.x), V(-d.y, d.x, 0.0f)};
        for (int k = 0; k < 3; ++k) {
            const float l2 = glm::dot(axes[k], axes[k]);
            if (l2 <= 1e-10f * len2) continue;  // edge parallel to the box axis
            bool positive;
            const float raw = Separation(axes[k], 1.0f, h, p, positive);
            if (Exceeds(raw, l2, threshold)) return 0;
            if (!Exceeds(raw, l2, beat)) continue;
            const float invLen = 1.0f / std::sqrt(l2);
            const float sep = raw * invLen;
            if (sep > bestEdge.sep) bestEdge = {axes[k] * (positive ? invLen : -invLen), sep, 2, k, j};
        }
    }
    if (bestEdge.sep > beat) best = bestEdge;

    const V d = best.dir;
    const btVector3 normalWorld = boxPose.getBasis() * ToBt(d);
    int count = 0;
    auto emit = [&](const V& onTriangle, float distance) {
        if (count >= kMaxContacts || distance > threshold) return;
        out[count++] = {boxPose(ToBt(onTriangle)), normalWorld, distance};
    };

    if (best.kind == 0) {
        // The box's feature facing the triangle: a vertex, an edge or a face (free axes span).
        V fixed;
        bool free[3];
        for (int k = 0; k < 3; ++k) {
            free[k] = std::abs(d[k]) < kParallel;
            fixed[k] = -SignOr(d[k]) * h[k];
        }
        // Corners of that feature lying over the triangle give a stable footprint...
        for (int c = 0; c < 8; ++c) {
            V x = fixed;
            bool duplicate = false;
            for (int k = 0; k < 3; ++k) {
                const bool bit = (c >> k) & 1;
                if (free[k]) x[k] = bit ? h[k] : -h[k];
                else if (bit) duplicate = true;
            }
            if (duplicate) continue;
            const float dist = glm::dot(d, x - p[0]);
            const V onTriangle = x - d * dist;
            if (InsideTriangle(onTriangle, p, n)) emit(onTriangle, dist);
        }
        if (count == 0) {
            // ...otherwise (a small triangle under a large face) the feature's point nearest the
            // triangle's centre.
            const V centre = (p[0] + p[1] + p[2]) / 3.0f;
            V x = fixed;
            for (int k = 0; k < 3; ++k) {
                if (free[k]) x[k] = std::clamp(centre[k], -h[k], h[k]);
            }
            const float dist = glm::dot(d, x - p[0]);
            emit(x - d * dist, dist);
        }
    } else if (best.kind == 1) {
        // A triangle vertex (or the middle of an edge, or the centre) reaches into a box face.
        const float t[3] = {glm::dot(d, p[0]), glm::dot(d, p[1]), glm::dot(d, p[2])};
        const float deepest = std::max(t[0], std::max(t[1], t[2]));
        V sum(0.0f);
        int tied = 0;
        for (int i = 0; i < 3; ++i) {
            if (t[i] >= deepest - 1e-4f) {
                sum += p[i];
                ++tied;
            }
        }
        emit(sum / static_cast<float>(tied), best.sep);
    } else {
        // Edge against edge: the box edge facing the triangle along the axis.
        V a0;
        for (int k = 0; k < 3; ++k) a0[k] = -SignOr(d[k]) * h[k];
        V a1 = a0;
        a0[best.boxAxis] = -h[best.boxAxis];
        a1[best.boxAxis] = h[best.boxAxis];
        V onBox, onTriangle;
        ClosestOnSegments(a0, a1, p[best.triEdge], p[(best.triEdge + 1) % 3], onBox, onTriangle);
        emit(onTriangle, best.sep);
    }
    return count;
}

btCollisionAlgorithm* PhysicsBoxTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PhysicsBoxTriangleAlgorithm));
    return new (mem) PhysicsBoxTriangleAlgorithm(ci, body0, body1);
}

PhysicsBoxTriangleAlgorithm::PhysicsBoxTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                         const btCollisionObjectWrapper* body0,
                                                         const btCollisionObjectWrapper* body1)
    : btCollisionAlgorithm(ci), manifold_(ci.m_manifold) {
    // Triangles come from meshes, whose algorithm shares its manifold; own one otherwise.
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
}

PhysicsBoxTriangleAlgorithm::~PhysicsBoxTriangleAlgorithm() {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void PhysicsBoxTriangleAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (ownManifold_ && manifold_) manifolds.push_back(manifold_);
}

void PhysicsBoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1,
                                                   const btDispatcherInfo&, btManifoldResult* resultOut) {
    resultOut->setPersistentManifold(manifold_);
    const bool boxFirst = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* boxWrap = boxFirst ? body0 : body1;
    const btCollisionObjectWrapper* triWrap = boxFirst ? body1 : body0;
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const auto* tri = static_cast<const btTriangleShape*>(triWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    // Mesh space straight to box space: one transform per corner.
    const btTransform toBox = boxPose.inverseTimes(triWrap->getWorldTransform());
    const btVector3 corners[3] = {toBox(tri->m_vertices1[0]), toBox(tri->m_vertices1[1]), toBox(tri->m_vertices1[2])};
    const btScalar margin = tri->getMargin();  // a thickened triangle (zero for our meshes)
    Contact contacts[kMaxContacts];
    const int n = CollideLocal(box->getHalfExtentsWithMargin(), boxPose, corners,
                               manifold_->getContactBreakingThreshold() + margin, contacts);
    for (int i = 0; i < n; ++i) {
        const Contact& c = contacts[i];
        const btVector3 onTriangle = c.pointOnTriangle + c.normal * margin;
        const btScalar distance = c.distance - margin;
        if (boxFirst) {
            resultOut->addContactPoint(c.normal, onTriangle, distance);  // B is the triangle
        } else {
            resultOut->addContactPoint(-c.normal, onTriangle + c.normal * distance, distance);  // B is the box
        }
    }
    if (ownManifold_) resultOut->refreshContactPoints();
}

}  // namespace lapline
