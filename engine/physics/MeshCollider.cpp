#include "engine/physics/MeshCollider.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(MeshCollider)

void MeshCollider::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("sharedMesh", sharedMesh);
}

bool MeshCollider::Describe(Shape& out) const {
    // A mesh without triangles (an empty generated road) is no shape, not an error.
    if (!sharedMesh || sharedMesh->TriangleCount() == 0) return false;
    out.type = PhysicsShapeType::Mesh;
    out.mesh = sharedMesh;
    out.meshVersion = sharedMesh->version();
    return true;
}

}  // namespace lapline
