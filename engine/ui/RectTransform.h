#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"

namespace lapline {
class Camera;
}

namespace lapline::ui {

class Canvas;

// The rectangle of a UI object, placed inside its parent's rectangle. Anchors (0..1 of the
// parent's size) pin the rectangle's corners to the parent; `sizeDelta` is the size beyond the
// anchors' span; `anchoredPosition` is the pivot's offset from the anchors' reference point (the
// point the pivot would sit on, lerped between the anchors); `pivot` (0..1 of its own size) is the
// point it scales and rotates about and its local origin. Scale, rotation and the z of the local
// position stay the Transform's.
//
// The layout writes the Transform's local x, y. Someone who moves the Transform directly (an
// animation of localPosition, UIUtils placing a rectangle) moves the anchored position with it, as
// two views of one value. Layout is recomputed only for rectangles marked dirty by a setter, or
// whose parent's rectangle changed, or whose Transform was moved from outside.
//
// Screen space: screen-overlay canvases put the world in screen pixels (origin bottom-left) on the
// plane z = 0, so a rectangle's world corners are screen pixels too.
class RectTransform final : public Component {
    LAPLINE_COMPONENT(RectTransform, Component)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    ~RectTransform() override;
    void Fields(FieldVisitor& v) override;

    const glm::vec2& anchorMin() const { return anchorMin_; }
    const glm::vec2& anchorMax() const { return anchorMax_; }
    const glm::vec2& pivot() const { return pivot_; }
    const glm::vec2& anchoredPosition() const;
    const glm::vec2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const glm::vec2& v);
    void SetAnchorMax(const glm::vec2& v);
    void SetPivot(const glm::vec2& v);
    void SetAnchoredPosition(const glm::vec2& v);
    void SetSizeDelta(const glm::vec2& v);
    // Makes the rectangle `size` long along `axis`, whatever the anchors span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Local position of the pivot relative to the parent's pivot (what the layout writes).
    glm::vec2 localPositionInParent() const;

    // The rectangle in its own local space (the pivot at the origin), from the current layout.
    Rect GetRect() const;
    Rect rect() const { return GetRect(); }
    // Corners in world space (screen pixels under an overlay canvas): bottom-left, top-left,
    // top-right, bottom-right.
    void GetWorldCorners(glm::vec3 corners[4]) const;
    void GetLocalCorners(glm::vec3 corners[4]) const;

    // The nearest enabled canvas at or above this object (null when there is none).
    Canvas* canvas() const;

    // Conversions. Screen points are pixels from the bottom-left of the screen; local points are
    // in this rectangle's space (canvas units, pivot at the origin); canvas points are in the
    // canvas's space (canvas units, origin at the canvas centre). False when the point does not
    // land on the rectangle's plane (a rectangle turned edge-on).
    bool ScreenToLocalPoint(const glm::vec2& screen, glm::vec2& local) const;
    glm::vec2 LocalToScreenPoint(const glm::vec2& local) const;
    bool ContainsScreenPoint(const glm::vec2& screen) const;
    // A world point of the 3D scene as seen by `camera`, in this rectangle's local space; false when
    // it is behind the camera.
    bool WorldToLocalPoint(const Camera& camera, const glm::vec3& world, glm::vec2& local) const;
    static bool ScreenToCanvasPoint(const Canvas& canvas, const glm::vec2& screen, glm::vec2& canvasPoint);
    static glm::vec2 CanvasToScreenPoint(const Canvas& canvas, const glm::vec2& canvasPoint);

    // Recomputes this rectangle (and, through the UI system, all that changed) now rather than at
    // the next frame's layout.
    void ForceUpdate();

    // Layout: computes the rectangle from the parent's when needed (dirty, or the parent's
    // rectangle changed). Returns kLaidOut when it computed, plus kRectChanged when the local
    // rectangle changed (children must follow). Called by the UI system in hierarchy order,
    // parents first.
    static constexpr int kLaidOut = 1, kRectChanged = 2;
    int UpdateLayout(const Rect& parentRect, bool parentChanged);
    bool layoutDirty() const { return dirty_; }
    // Bumped whenever the local rectangle's size or the pivot changes (graphics rebuild on it).
    std::uint32_t rectVersion() const { return rectVersion_; }

    // The rectangles marked dirty since the UI system last took them (each once; null for one
    // destroyed since), so a frame lays out only what changed and what follows from it.
    static const std::vector<RectTransform*>& dirtyRects() { return DirtyList(); }
    static void ClearDirtyRects();

private:
    friend class UISystem;
    static std::vector<RectTransform*>& DirtyList();
    void MarkDirty();
    // Where the UI system listed this rectangle: its canvas entry, node index and listing.
    const void* listedIn_ = nullptr;
    int listedIndex_ = -1;
    std::uint64_t listing_ = 0;
    std::size_t queuedAt_ = 0;
    bool queued_ = false;
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    mutable glm::vec2 anchoredPosition_{0.f};
    glm::vec2 sizeDelta_{100.f};
    // Layout results.
    Rect rect_{};
    Rect parentRect_{};
    mutable glm::vec2 written_{0.f};  // the local x, y the layout last wrote to the Transform
    bool hasWritten_ = false;
    bool dirty_ = true;
    std::uint32_t rectVersion_ = 1;
};

}  // namespace lapline::ui
