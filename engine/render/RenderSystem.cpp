/*
 * Turns the active renderers and cameras into back-end frames, one per camera, reusing a single
 * frame object whose items are collected afresh for each view. Render prepares the renderers,
 * draws the cameras from lowest depth to highest, then runs the overlays on top. EndFrame must
 * follow it: it reads back a requested screenshot and presents, but only if Render got as far as
 * drawing. The overlay list may change during the overlay pass, so removals are marked then and
 * swept afterwards.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/FrameStats.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace lapline {
namespace {
RenderSystem*& CurrentSystem() {
    static RenderSystem* current = nullptr;
    return current;
}
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    // Systems stack: after A and then B are created, B is current, and destroying B makes A
    // current again.
    previous_ = CurrentSystem();
    CurrentSystem() = this;
}

RenderSystem::~RenderSystem() {
    if (CurrentSystem() == this) CurrentSystem() = previous_;
}

RenderSystem* RenderSystem::Current() { return CurrentSystem(); }

void RenderSystem::RequestScreenshot(const std::string& path) {
    // Refused here because Render returns early on such a back end, so EndFrame would never reach
    // the request and it would stay pending.
    if (!backend_->Draws()) {
        Log::Error("Screenshot " + path + " not written: running without a picture (headless)");
        return;
    }
    screenshotPath_ = path;
}

int RenderSystem::AddOverlay(Overlay overlay) {
    // Ids count up from 1, which leaves 0 free to mark a removed entry.
    overlays_.push_back({nextOverlay_, std::make_unique<Overlay>(std::move(overlay))});
    return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int id) {
    if (id == 0) return;
    for (auto& o : overlays_)
        if (o.id == id) o.id = 0;
    // While the overlays draw, the entry (maybe the caller's own) stays until they are done.
    if (!drawingOverlays_) std::erase_if(overlays_, [](const OverlayEntry& o) { return o.id == 0; });
}

void RenderSystem::Render() {
    const FrameStats::Scope timed(FrameStats::Part::Render);
    // Cleared before the early returns, so a frame with no picture or an empty target is not
    // presented and a pending screenshot waits for the next one drawn.
    drewThisFrame_ = false;
    if (!backend_->Draws()) return;
    const glm::ivec2 size = backend_->TargetSize();
    if (size.x <= 0 || size.y <= 0) return;

    // Walked over a copy: the list must not change under the walk.
    renderers_.assign(Renderer::Active().begin(), Renderer::Active().end());
    // Runs once per renderer before any camera collects, however many cameras then draw it.
    for (Renderer* r : renderers_) r->PrepareFrame();

    cameras_.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    // Higher depths draw later, over the lower ones; the stable sort leaves cameras of equal depth
    // in their list order.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    const Light* light = Light::current();
    lastCameras_ = 0;
    lastItems_ = 0;
    bool cleared = false;
    for (Camera* cam : cameras_) {
        const Transform* t = cam->transform();
        frame_.items.clear();
        frame_.cameraPosition = t->position();
        frame_.view = cam->worldToCameraMatrix();
        frame_.projection = cam->projectionMatrix();
        frame_.skyTop = cam->skyTopColor.ToVec4();
        frame_.skyBottom = cam->skyBottomColor.ToVec4();
        frame_.clearColor = cam->backgroundColor.ToVec4();
        frame_.clearDepth = true;
        switch (cam->clearFlags) {
            case Camera::ClearFlags::Skybox: frame_.background = RenderFrame::Background::SkyGradient; break;
            case Camera::ClearFlags::SolidColor: frame_.background = RenderFrame::Background::SolidColor; break;
            case Camera::ClearFlags::Depth: frame_.background = RenderFrame::Background::Keep; break;
            case Camera::ClearFlags::Nothing:
                frame_.background = RenderFrame::Background::Keep;
                frame_.clearDepth = false;
                break;
        }
        // Only the first camera is overridden: if two cameras both use Nothing, the first clears
        // to black and the second draws over its picture and depth.
        if (!cleared && frame_.background == RenderFrame::Background::Keep) {
            // The first camera of a frame starts from a clean black picture, not last frame's.
            frame_.background = RenderFrame::Background::SolidColor;
            frame_.clearColor = glm::vec4(0.f, 0.f, 0.f, 1.f);
            frame_.clearDepth = true;
        }
        if (light) {
            frame_.lightDirection = light->transform()->forward();
            frame_.lightColor = glm::vec3(light->color.ToVec4());
            frame_.lightIntensity = light->intensity;
            frame_.ambient = glm::vec3(light->ambientColor.ToVec4());
        } else {
            // Without a light, lit surfaces show their own colour rather than going dark.
            frame_.lightIntensity = 0.f;
            frame_.ambient = glm::vec3(1.f);
        }

        Renderer::View view;
        view.position = frame_.cameraPosition;
        const glm::quat rot = t->rotation();
        view.right = rot * glm::vec3(1.f, 0.f, 0.f);
        view.up = rot * glm::vec3(0.f, 1.f, 0.f);
        view.forward = rot * glm::vec3(0.f, 0.f, 1.f);
        for (Renderer* r : renderers_) {
            const int layer = r->gameObject()->layer();
            // Each layer is one bit of the mask: a mask of 5 takes layers 0 and 2 and skips layer
            // 1.
            if ((cam->cullingMask & (1 << layer)) == 0) continue;
            r->Collect(view, frame_.items);
        }
        // Must draw before the next camera collects: items only point at meshes, and a renderer
        // may rebuild its mesh for each view, as ParticleSystem does with its billboards.
        backend_->Render(frame_);
        cleared = true;
        ++lastCameras_;
        lastItems_ += frame_.items.size();
    }
    if (!cleared) {
        // No camera: show an empty black picture rather than whatever the buffer held.
        frame_ = RenderFrame{};
        frame_.background = RenderFrame::Background::SolidColor;
        frame_.clearColor = glm::vec4(0.f, 0.f, 0.f, 1.f);
        backend_->Render(frame_);
    }
    // By index over those present now: an overlay may add or remove overlays while it draws.
    drawingOverlays_ = true;
    // Fixed before the loop, so an overlay added by a running one lands past the end and waits a
    // frame. Removal only zeroes an id during the loop, so indices do not shift.
    const std::size_t overlayCount = overlays_.size();
    for (std::size_t i = 0; i < overlayCount; ++i) {
        if (overlays_[i].id != 0) (*overlays_[i].draw)(*backend_);
    }
    drawingOverlays_ = false;
    std::erase_if(overlays_, [](const OverlayEntry& o) { return o.id == 0; });
    drewThisFrame_ = true;
}

void RenderSystem::EndFrame() {
    if (!drewThisFrame_) return;
    // Presenting waits for the rasteriser to finish the picture: that is drawing time too.
    const FrameStats::Scope timed(FrameStats::Part::Render);
    if (!screenshotPath_.empty()) {
        // The request is taken before the attempt, so a failed write is logged once and not
        // retried every frame. The pixels have to be read before Present.
        const std::string path = std::move(screenshotPath_);
        screenshotPath_.clear();
        Image img;
        if (backend_->ReadPixels(img) && img.SavePng(path)) Log::Info("Screenshot written to " + path);
        else Log::Error("Screenshot " + path + " could not be written");
    }
    backend_->Present();
}

}  // namespace lapline
