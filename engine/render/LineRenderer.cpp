/*
 * Rebuilds a wide line's geometry for each view that collects it. Collect feeds the points, in
 * world space, through the ribbon builder into mesh_, then pushes one item that points at mesh_
 * and material. Both must therefore stay alive and unchanged while the item is in use, and another
 * Collect overwrites the geometry an earlier item refers to.
 */
#include "engine/render/LineRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(LineRenderer)

LineRenderer::LineRenderer() {
    material.lit = false;
    material.vertexColors = true;
    material.transparent = true;
    material.doubleSided = true;
}

void LineRenderer::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("positions", positions_);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("alignment", alignment);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
    v("material", material);
}

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) count = 0;
    // Read before the resize changes the array: growing {A, B} to 4 gives {A, B, B, B}.
    const glm::vec3 fill = positions_.empty() ? glm::vec3(0.f) : positions_.back();
    positions_.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer: no position " + std::to_string(index) + " (count " + std::to_string(positionCount()) + ")");
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.f);
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::Collect(const View& view, std::vector<RenderFrame::Item>& out) {
    if (positions_.size() < 2) return;
    const Transform* t = transform();
    const std::vector<glm::vec3>* pts = &positions_;
    if (!useWorldSpace) {
        // A member, so its storage is reused from one call to the next; positions_ itself stays in
        // object space.
        world_.resize(positions_.size());
        for (std::size_t i = 0; i < positions_.size(); ++i) world_[i] = t->TransformPoint(positions_[i]);
        pts = &world_;
    }
    RibbonBuilder::Options opt;
    opt.loop = loop;
    opt.alignment = alignment == LineAlignment::View ? RibbonBuilder::Alignment::View : RibbonBuilder::Alignment::Fixed;
    opt.cameraPosition = view.position;
    opt.faceNormal = alignment == LineAlignment::TransformZ ? t->forward() : glm::vec3(0.f, 1.f, 0.f);
    builder_.BuildPolyline(*pts, startWidth, endWidth, startColor.ToVec4(), endColor.ToVec4(), opt, mesh_);
    if (mesh_.vertexCount() == 0) return;
    // The points are already in world space, so the model matrix is the identity; the object's own
    // matrix would move them twice.
    out.push_back({&mesh_, 0, &material, glm::mat4(1.f), SortKey()});
}

}  // namespace lapline
