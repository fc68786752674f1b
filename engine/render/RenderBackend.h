#pragma once
#include <glm/vec2.hpp>

#include "engine/render/Image.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/UIDrawList.h"

namespace lapline {

// A render server: draws frames it is given and knows nothing of scene objects. The OpenGL back
// end draws into a window; the null back end draws nothing, for headless runs.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Size of the picture Render draws, in pixels.
    virtual glm::ivec2 TargetSize() const = 0;
    // Draws the frame into the back buffer (not shown until Present).
    virtual void Render(const RenderFrame& frame) = 0;
    // Draws screen-space UI over what the picture holds (no depth, alpha-blended), after Render.
    // Back ends that draw nothing ignore it.
    virtual void RenderUI(const UIDrawList& list) {}
    // Reads the picture last drawn, before Present. False when this back end has no pixels.
    virtual bool ReadPixels(Image& out) = 0;
    // Shows the drawn frame.
    virtual void Present() = 0;
    // False for a back end that draws nothing.
    virtual bool Draws() const = 0;
};

}  // namespace lapline
