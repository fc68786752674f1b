#pragma once
#include <LinearMath/btVector3.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace lapline {

// One triangle of a mesh as a ray test reads it, in one cache line: its corners and what
// Bullet's ray-triangle test derives from the corners alone (the unnormalized normal, the
// plane's offset along it, the edge tolerance), computed once with Bullet's own operations, so
// the values are the very ones the test would compute on each call.
struct alignas(64) PhysicsRayTriangle {
    PhysicsRayTriangle() = default;
    PhysicsRayTriangle(const btVector3& a, const btVector3& b, const btVector3& c) {
        const btVector3 v10 = b - a;
        const btVector3 v20 = c - a;
        const btVector3 n = v10.cross(v20);
        const btVector3* corners[3] = {&a, &b, &c};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) corner[j][i] = (*corners[j])[i];
        }
        for (int i = 0; i < 3; ++i) normal[i] = n[i];
        offset = a.dot(n);
        tolerance = n.length2();
        tolerance *= btScalar(-0.0001);
    }
    // Left unset by the default constructor: an array of them is only written as it is used.
    float corner[3][3];
    float normal[3];  // (b - a) x (c - a)
    float offset;     // a . normal
    float tolerance;  // how far inside an edge a hit must be: -0.0001 |normal|^2
};

// A segment's closest hit among the triangles it is tested against, found by exactly the
// arithmetic of Bullet's btTriangleRaycastCallback::processTriangle (same operations in the
// same order, so bit for bit the same fraction and normal), with the same two flags it reads
// (kF_FilterBackfaces, kF_KeepUnflippedNormal), keeping the hit as a closest-hit callback
// does: a later triangle replaces it only when strictly closer.
struct PhysicsTriangleRay {
    PhysicsTriangleRay(const btVector3& rayFrom, const btVector3& rayTo, unsigned int rayFlags)
        : from(rayFrom), to(rayTo), flags(rayFlags) {}

    void Test(const PhysicsRayTriangle& t, int index) {
        const btVector3 n(t.normal[0], t.normal[1], t.normal[2]);
        btScalar distA = n.dot(from);
        distA -= t.offset;
        btScalar distB = n.dot(to);
        distB -= t.offset;
        if (distA * distB >= btScalar(0.0)) return;  // both ends on one side
        if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && distA <= btScalar(0.0)) return;
        const btScalar projLength = distA - distB;
        const btScalar distance = distA / projLength;
        if (distance < fraction) {
            btVector3 point;
            point.setInterpolate3(from, to, distance);
            const btVector3 v0(t.corner[0][0], t.corner[0][1], t.corner[0][2]);
            const btVector3 v1(t.corner[1][0], t.corner[1][1], t.corner[1][2]);
            const btVector3 v2(t.corner[2][0], t.corner[2][1], t.corner[2][2]);
            const btVector3 v0p = v0 - point;
            const btVector3 v1p = v1 - point;
            if (static_cast<btScalar>(v0p.cross(v1p).dot(n)) >= t.tolerance) {
                const btVector3 v2p = v2 - point;
                if (static_cast<btScalar>(v1p.cross(v2p).dot(n)) >= t.tolerance) {
                    if (static_cast<btScalar>(v2p.cross(v0p).dot(n)) >= t.tolerance) {
                        btVector3 unit = n;
                        unit.normalize();
                        const bool flip = (flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 &&
                                          distA <= btScalar(0.0);
                        normal = flip ? -unit : unit;
                        fraction = distance;
                        triangle = index;
                    }
                }
            }
        }
    }

    btVector3 from;
    btVector3 to;
    unsigned int flags;
    btScalar fraction = btScalar(1.0);  // of the segment, to the closest hit so far
    btVector3 normal{0, 0, 0};          // that hit's triangle normal, unit length
    int triangle = -1;                  // that hit's triangle index; -1 before any hit
};

}  // namespace lapline
