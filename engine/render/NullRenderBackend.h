#pragma once
#include "engine/render/RenderBackend.h"

namespace lapline {

// Draws nothing and costs nothing: headless runs keep the same logic without a GPU or window.
class NullRenderBackend final : public RenderBackend {
public:
    explicit NullRenderBackend(glm::ivec2 size = {540, 960}) : size_(size) {}

    glm::ivec2 TargetSize() const override { return size_; }
    void Render(const RenderFrame&) override {}
    bool ReadPixels(Image&) override { return false; }
    void Present() override {}
    bool Draws() const override { return false; }

private:
    glm::ivec2 size_;
};

}  // namespace lapline
