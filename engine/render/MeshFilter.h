#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace lapline {

// Holds the mesh its object's MeshRenderer draws (and a MeshCollider may use). The mesh is
// shared: several filters, and content by its path, may point at one.
class MeshFilter : public Component {
    LAPLINE_COMPONENT(MeshFilter, Component)
public:
    void Fields(FieldVisitor& v) override { v("sharedMesh", sharedMesh); }

    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace lapline
