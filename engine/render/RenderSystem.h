#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace lapline {

class Camera;
class Renderer;

// Draws the scene each frame through a render back end: for every enabled camera in depth
// order, the renderers enabled under active objects on the camera's layers, lit by the current
// light; then any overlays (screen-space layers such as the UI). At the end of the frame it
// writes a requested screenshot and presents the picture. With a back end that draws nothing
// it collects nothing either, so headless runs pay nothing for rendering.
class RenderSystem final : public EngineSystem {
public:
    // An overlay draws after the cameras, e.g. by giving the back end a frame that does not clear.
    using Overlay = std::function<void(RenderBackend& backend)>;

    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The most recently created system still alive.
    static RenderSystem* Current();

    RenderBackend& backend() { return *backend_; }

    void Render() override;
    void EndFrame() override;

    // Writes the picture of the frame being made (or the next one, when asked after drawing)
    // to `path` as an upright PNG, at the end of that frame.
    void RequestScreenshot(const std::string& path);
    bool screenshotPending() const { return !screenshotPath_.empty(); }

    // Overlays draw in the order they were added. One may add or remove overlays while it draws
    // (itself included): one added then first draws in the next frame, one removed is not called
    // again.
    int AddOverlay(Overlay overlay);
    void RemoveOverlay(int id);

    // Cameras drawn and draw items submitted by the last frame (tests and tools).
    int lastCameraCount() const { return lastCameras_; }
    std::size_t lastItemCount() const { return lastItems_; }

private:
    std::unique_ptr<RenderBackend> backend_;
    RenderFrame frame_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    struct OverlayEntry {
        int id;                         // 0 once removed
        std::unique_ptr<Overlay> draw;  // on the heap: it stays put while the list grows under a call
    };
    std::vector<OverlayEntry> overlays_;
    int nextOverlay_ = 1;
    bool drawingOverlays_ = false;
    std::string screenshotPath_;
    bool drewThisFrame_ = false;
    int lastCameras_ = 0;
    std::size_t lastItems_ = 0;
    RenderSystem* previous_ = nullptr;
};

}  // namespace lapline
