#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace lapline {

// A collider made of a mesh's triangles (all submeshes, in submesh order, so a ray hit's
// triangle index counts over the whole mesh). The object's scale, negative included, is baked
// into the collision copy. Assigning another mesh, or changing this one (its version), rebuilds
// the collision copy before the next step. Faces are one-sided for ray casts: a triangle is hit
// from the side its normal cross(b - a, c - a) points to.
class MeshCollider : public Collider {
    LAPLINE_COMPONENT(MeshCollider, Collider)
public:
    std::shared_ptr<Mesh> sharedMesh;

    void Fields(FieldVisitor& v) override;
    bool Describe(Shape& out) const override;
};

}  // namespace lapline
