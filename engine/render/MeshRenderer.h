#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace lapline {

// Draws the mesh of its object's MeshFilter: submesh i with materials[i]. Submeshes without a
// material are not drawn; materials beyond the submeshes are unused.
class MeshRenderer : public Renderer {
    LAPLINE_COMPONENT(MeshRenderer, Renderer)
public:
    MeshRenderer();
    void Fields(FieldVisitor& v) override;
    void Collect(const View& view, std::vector<RenderFrame::Item>& out) override;

    // The first material (one is added when there is none).
    Material& material();

    std::vector<Material> materials;
};

}  // namespace lapline
