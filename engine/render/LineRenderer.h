#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/render/LineAlignment.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RibbonBuilder.h"

namespace lapline {

// Draws a wide line through its positions (world space, or its object's space when
// useWorldSpace is off), the width and colour going from start to end along its length, with
// mitred or rounded joins. The default material is unlit, alpha-blended and two-sided, coloured
// by the line's colours.
class LineRenderer : public Renderer {
    LAPLINE_COMPONENT(LineRenderer, Renderer)
public:
    LineRenderer();
    void Fields(FieldVisitor& v) override;
    void Collect(const View& view, std::vector<RenderFrame::Item>& out) override;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last position (or the origin) or drops the last ones.
    void SetPositionCount(int count);
    // Out of range: an error is logged and nothing changes.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<glm::vec3>& positions) { positions_ = positions; }
    const std::vector<glm::vec3>& positions() const { return positions_; }
    // Both ends the same colour.
    void SetColor(const Color& c) { startColor = endColor = c; }

    float startWidth = 1.f;
    float endWidth = 1.f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    LineAlignment alignment = LineAlignment::View;
    bool useWorldSpace = true;
    bool loop = false;
    Material material;

    // The geometry last built (tests and tools).
    const Mesh& mesh() const { return mesh_; }

private:
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> world_;
    RibbonBuilder builder_;
    Mesh mesh_{"Line"};
};

}  // namespace lapline
