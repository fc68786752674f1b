/*
 * Keeps the list of enabled canvases and fits a canvas's rectangle and Transform to the screen.
 * FitToScreen gets the factor from ScaleFactorFor, sizes the rectangle to the screen divided by
 * it, scales the Transform by it, then updates the layout. It remembers the inputs of the last fit
 * so that an unchanged frame skips the logarithms and the writes; enabling the canvas or reading
 * its fields clears that memory.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace lapline::ui {
namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

Canvas::~Canvas() {
    // A canvas destroyed while still enabled would otherwise leave a dangling pointer in the list.
    if (registered_) std::erase(Enabled(), this);
}

void Canvas::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("sortingOrder", sortingOrder);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    // No real screen has zero size, so the next FitToScreen sees a difference and applies the
    // values just read.
    if (v.IsReading()) fittedScreen_ = glm::vec2(0.f);
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (!registered_) {
        Enabled().push_back(this);
        registered_ = true;
    }
    fittedScreen_ = glm::vec2(0.f);
    GameObject::BumpHierarchyVersion();
}

void Canvas::OnDisable() {
    if (registered_) {
        std::erase(Enabled(), this);
        registered_ = false;
    }
    GameObject::BumpHierarchyVersion();
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Enabled(); }

float Canvas::ScaleFactorFor(const glm::vec2& screen) const {
    const float rw = referenceResolution.x > 0.f ? referenceResolution.x : kReferenceWidth;
    const float rh = referenceResolution.y > 0.f ? referenceResolution.y : kReferenceHeight;
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // Screen sides below one pixel count as one, which keeps the logarithm finite. With the
    // default reference and a match of 0.5, a 2160 by 1920 screen gives logW 1 and logH 0, so the
    // factor is 2^0.5, about 1.41.
    const float logW = std::log2(std::max(screen.x, 1.f) / rw);
    const float logH = std::log2(std::max(screen.y, 1.f) / rh);
    return std::exp2(logW + (logH - logW) * m);
}

glm::vec2 Canvas::size() const {
    if (RectTransform* r = rectTransform()) return r->GetRect().size();
    return glm::vec2(0.f);
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    return true;
}

int Canvas::FitToScreen(const glm::vec2& screen) {
    RectTransform* r = rectTransform();
    if (!r) r = gameObject()->AddComponent<RectTransform>();
    return FitToScreen(screen, *r);
}

int Canvas::FitToScreen(const glm::vec2& screen, RectTransform& rect) {
    RectTransform* r = &rect;
    const bool settled =
        screen == fittedScreen_ && referenceResolution == fittedReference_ && matchWidthOrHeight == fittedMatch_;
    const float s = settled ? scaleFactor_ : ScaleFactorFor(screen);
    fittedReference_ = referenceResolution;
    fittedMatch_ = matchWidthOrHeight;
    // Comparing the factor as well catches edited scaler settings on an unchanged screen. On a
    // 1080 by 1920 screen, moving the match from 0 to 1 leaves the default reference's factor at
    // 1, so nothing is rewritten.
    const bool changed = screen != fittedScreen_ || s != scaleFactor_;
    if (changed) {
        scaleFactor_ = s;
        fittedScreen_ = screen;
        r->SetAnchorMin(glm::vec2(0.5f));
        r->SetAnchorMax(glm::vec2(0.5f));
        r->SetPivot(glm::vec2(0.5f));
        r->SetAnchoredPosition(glm::vec2(0.f));
        r->SetSizeDelta(screen / s);
        Transform* t = transform();
        if (t->localScale() != glm::vec3(s, s, 1.f)) t->SetLocalScale({s, s, 1.f});
        if (t->localRotation() != glm::quat(1.f, 0.f, 0.f, 0.f)) t->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    // The screen in pixels is the canvas's parent rectangle; its centre is the canvas's place.
    return r->UpdateLayout(Rect{0.f, 0.f, screen.x, screen.y}, changed);
}

LAPLINE_REGISTER_COMPONENT(Canvas)

}  // namespace lapline::ui
