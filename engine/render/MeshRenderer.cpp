/*
 * Emits one draw item per submesh that has a material, with the object's matrix and sort key on
 * each. Items point at the mesh and into the materials vector, so neither may be released or
 * resized while they are in use.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(MeshFilter)
LAPLINE_REGISTER_COMPONENT(MeshRenderer)

MeshRenderer::MeshRenderer() : materials(1) {}

void MeshRenderer::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("materials", materials);
}

// The reference points into the vector and may become invalid when materials grows.
Material& MeshRenderer::material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

void MeshRenderer::Collect(const View&, std::vector<RenderFrame::Item>& out) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->vertexCount() == 0) return;
    const Mesh* mesh = filter->sharedMesh.get();
    // 3 submeshes and 2 materials give n = 2.
    const int n = std::min(static_cast<int>(materials.size()), mesh->subMeshCount());
    const glm::mat4& model = transform()->localToWorldMatrix();
    const int key = SortKey();
    for (int i = 0; i < n; ++i) out.push_back({mesh, i, &materials[static_cast<std::size_t>(i)], model, key});
}

}  // namespace lapline
