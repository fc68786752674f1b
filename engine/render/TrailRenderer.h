#pragma once
#include <deque>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/LineAlignment.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RibbonBuilder.h"

namespace lapline {

// Leaves a ribbon behind its moving object (tire marks): while emitting, the object's position
// is recorded whenever it has moved `minVertexDistance` from the last recorded point, and the
// ribbon runs from the oldest point to the object. A point lives `time` seconds of game time;
// width and colour go from start (new) to end (old) with its age.
class TrailRenderer : public Renderer {
    LAPLINE_COMPONENT(TrailRenderer, Renderer)
public:
    TrailRenderer();
    void Fields(FieldVisitor& v) override;
    // A re-enabled trail (a pooled object coming back) starts clean.
    void OnEnable() override;
    void PrepareFrame() override;
    void Collect(const View& view, std::vector<RenderFrame::Item>& out) override;

    // Removes every recorded point.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    glm::vec3 GetPosition(int index) const;

    float time = 5.f;
    float startWidth = 1.f;
    float endWidth = 0.f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float minVertexDistance = 0.1f;
    bool emitting = true;
    LineAlignment alignment = LineAlignment::View;
    Material material;

    const Mesh& mesh() const { return mesh_; }

private:
    std::deque<RibbonBuilder::TrailPoint> points_;
    std::vector<RibbonBuilder::TrailPoint> scratch_;
    RibbonBuilder builder_;
    Mesh mesh_{"Trail"};
    float now_ = 0.f;
};

}  // namespace lapline
