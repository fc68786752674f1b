/*
 * Records where the object has been and turns those points into a ribbon for each camera.
 * PrepareFrame must run before Collect: it sets now_, drops expired points and adds new ones, and
 * Collect then builds the mesh from a copy without changing the record.
 */
#include "engine/render/TrailRenderer.h"

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(TrailRenderer)

TrailRenderer::TrailRenderer() {
    material.lit = false;
    material.vertexColors = true;
    material.transparent = true;
    material.doubleSided = true;
}

void TrailRenderer::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("time", time);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("minVertexDistance", minVertexDistance);
    v("emitting", emitting);
    v("alignment", alignment);
    v("material", material);
}

void TrailRenderer::OnEnable() {
    Super::OnEnable();
    // Old points would otherwise be joined to the new place by a long streak.
    Clear();
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.f);
    return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::PrepareFrame() {
    now_ = Time::time();
    while (!points_.empty() && now_ - points_.front().birthTime > time) points_.pop_front();
    // Expiry has already run above, so a trail that stops emitting still fades out.
    if (!emitting) return;
    const glm::vec3 head = transform()->position();
    if (points_.empty() || glm::distance(points_.back().position, head) >= minVertexDistance) {
        points_.push_back({head, now_});
    }
}

void TrailRenderer::Collect(const View& view, std::vector<RenderFrame::Item>& out) {
    // The builder takes a span, which needs contiguous storage that a deque does not give.
    scratch_.assign(points_.begin(), points_.end());
    // The ribbon reaches the object itself, not just the last recorded point.
    if (emitting) scratch_.push_back({transform()->position(), now_});
    if (scratch_.size() < 2) return;
    RibbonBuilder::Options opt;
    opt.alignment = alignment == LineAlignment::View ? RibbonBuilder::Alignment::View : RibbonBuilder::Alignment::Fixed;
    opt.cameraPosition = view.position;
    // For View this normal is only the fallback, used when the camera sits on a point.
    opt.faceNormal = alignment == LineAlignment::TransformZ ? transform()->forward() : glm::vec3(0.f, 1.f, 0.f);
    builder_.BuildTrail(scratch_, now_, time, startWidth, endWidth, startColor.ToVec4(), endColor.ToVec4(), opt, mesh_);
    // Two points can still lie too close together to make a ribbon, which leaves the mesh empty.
    if (mesh_.vertexCount() == 0) return;
    out.push_back({&mesh_, 0, &material, glm::mat4(1.f), SortKey()});
}

}  // namespace lapline
