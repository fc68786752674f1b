#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace lapline::ui {

class RectTransform;

// A screen-overlay canvas: the root of a UI tree, drawn over the 3D scene. Canvases draw in
// increasing `sortingOrder` (equal orders in the order they were enabled); inside a canvas,
// elements draw in hierarchy order, parents before children.
//
// The scaler fits the reference resolution (1080×1920 portrait) to the screen: the scale factor
// is 2^lerp(log2(screen.x / ref.x), log2(screen.y / ref.y), matchWidthOrHeight), so 0 keeps the
// width's proportions, 1 the height's. The canvas's own rectangle is the screen divided by that
// factor, centred on the screen: its Transform sits at the screen centre (in pixels) with the
// scale factor as its scale. A canvas below another canvas is a plain rectangle of its parent's
// tree.
class Canvas final : public Behaviour {
    LAPLINE_COMPONENT(Canvas, Behaviour)
public:
    static constexpr float kReferenceWidth = 1080.f;
    static constexpr float kReferenceHeight = 1920.f;

    ~Canvas() override;
    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::int32_t sortingOrder = 0;
    glm::vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    float matchWidthOrHeight = 0.f;  // 0 width, 1 height

    // The factor for a screen of `screen` pixels, and the last one applied.
    float ScaleFactorFor(const glm::vec2& screen) const;
    float scaleFactor() const { return scaleFactor_; }
    // The canvas's size in canvas units (the screen divided by the scale factor).
    glm::vec2 size() const;

    RectTransform* rectTransform() const;
    // True when no enabled canvas lies above this one.
    bool isRootCanvas() const;

    // Root canvases enabled now, in the order they were enabled.
    static const std::vector<Canvas*>& allCanvases();

    // Fits the canvas's Transform and rectangle to a screen of `screen` pixels; returns the
    // RectTransform::UpdateLayout flags of the canvas's rectangle. Called by the UI system every
    // frame before layout.
    int FitToScreen(const glm::vec2& screen);
    // The same with the canvas's rectangle at hand (the UI system keeps it): nothing but a few
    // comparisons when neither the screen nor the scaler's settings changed since the last fit.
    int FitToScreen(const glm::vec2& screen, RectTransform& rect);

private:
    float scaleFactor_ = 1.f;
    glm::vec2 fittedScreen_{0.f};
    glm::vec2 fittedReference_{0.f};
    float fittedMatch_ = -1.f;
    bool registered_ = false;
};

}  // namespace lapline::ui
