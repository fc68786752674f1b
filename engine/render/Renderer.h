#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"

namespace lapline {

// Base of the components that draw (meshes, lines, trails, particles). While enabled under an
// active object it is on the list the render system draws each frame. Drawing order: sorting
// layer (by its place in the layer list), then order within the layer; for transparent
// surfaces of equal order, farther first. Subclasses that override OnEnable/OnDisable must call
// these.
class Renderer : public Behaviour {
    LAPLINE_COMPONENT(Renderer, Behaviour)
public:
    // The camera a renderer is collected for.
    struct View {
        glm::vec3 position{0.f};
        glm::vec3 right{1.f, 0.f, 0.f};
        glm::vec3 up{0.f, 1.f, 0.f};
        glm::vec3 forward{0.f, 0.f, 1.f};
    };

    ~Renderer() override;
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(const std::string& name) { sortingLayerName_ = name; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Once per frame before any camera collects (time-based state such as trails).
    virtual void PrepareFrame() {}
    // Appends this renderer's draw items for one camera.
    virtual void Collect(const View& view, std::vector<RenderFrame::Item>& out) = 0;

    // The combined key of layer and order that RenderFrame items carry.
    int SortKey() const;

    // Renderers enabled under active objects, in the order they were enabled.
    static const std::vector<Renderer*>& Active();

    // Sorting layers in drawing order ("Default" unless set). A renderer naming a layer not in
    // the list draws in "Default", with a warning once per name.
    static void SetSortingLayers(std::vector<std::string> names);
    static const std::vector<std::string>& SortingLayers();

    // Writes the picture of the current frame to a PNG at `path` once the frame has been drawn.
    // Headless (no picture) or on failure, an error is logged and no file is written.
    static void RequestScreenshot(const std::string& path);

private:
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    bool registered_ = false;
};

}  // namespace lapline
