/*
 * Places a UI rectangle inside its parent's and keeps that placement in step with the Transform.
 * Setters store a value and queue the rectangle on a shared dirty list; UpdateLayout later turns
 * anchors, pivot and size into a local rectangle and writes the pivot's position to the Transform.
 * A parent must be laid out before its children, since their rectangles derive from its result.
 * The last position written is remembered, so a Transform moved by other code is noticed and
 * folded into the anchored position. Point conversions use the Transform's current matrix, and the
 * end of the code exposes properties to animations.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/AnimatedProperties.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace lapline::ui {

void RectTransform::Fields(FieldVisitor& v) {
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("anchoredPosition", anchoredPosition_);
    v("sizeDelta", sizeDelta_);
    // Forgetting the last write keeps the loaded anchoredPosition as it is; otherwise the next
    // read would add the Transform's offset from the old layout to it. It also makes the next
    // layout write the position afresh.
    if (v.IsReading()) {
        hasWritten_ = false;
        MarkDirty();
    }
}

RectTransform::~RectTransform() {
    // The slot is nulled rather than erased, because erasing would shift the entries behind it and
    // make their queuedAt_ wrong.
    if (queued_) DirtyList()[queuedAt_] = nullptr;
}

std::vector<RectTransform*>& RectTransform::DirtyList() {
    static std::vector<RectTransform*> list;
    return list;
}

// The flags must drop together with the list. One left set would stop its rectangle from queueing
// again, and its destructor would index a slot that no longer exists.
void RectTransform::ClearDirtyRects() {
    for (RectTransform* r : DirtyList())
        if (r) r->queued_ = false;
    DirtyList().clear();
}

void RectTransform::MarkDirty() {
    dirty_ = true;
    // Without a UI system nobody takes the list; one made later lays everything out first.
    if (!queued_ && UISystem::Current()) {
        queued_ = true;
        queuedAt_ = DirtyList().size();
        DirtyList().push_back(this);
    }
}

const glm::vec2& RectTransform::anchoredPosition() const {
    // The Transform moved from outside since the layout placed it: the anchored position moves
    // with it.
    if (hasWritten_ && gameObject()) {
        // With written_ at (10, 0) and the Transform now at (15, 0), the anchored position gains
        // (5, 0). written_ then becomes (15, 0), so the same move is counted once. Before the
        // first layout there is no written position to compare with, hence the hasWritten_ test.
        const glm::vec3& local = transform()->localPosition();
        const glm::vec2 now(local.x, local.y);
        if (now != written_) {
            anchoredPosition_ += now - written_;
            written_ = now;
        }
    }
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    MarkDirty();
}
void RectTransform::SetAnchorMax(const glm::vec2& v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    MarkDirty();
}
void RectTransform::SetPivot(const glm::vec2& v) {
    if (v == pivot_) return;
    pivot_ = v;
    MarkDirty();
}
void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
    // Reading through the getter absorbs a pending outside move first. Comparing the raw field
    // would miss that move, and the next layout would add it on top of the new value.
    if (v == anchoredPosition()) return;
    anchoredPosition_ = v;
    MarkDirty();
}
void RectTransform::SetSizeDelta(const glm::vec2& v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    MarkDirty();
}

// Solves size = span + sizeDelta for one axis and leaves the other alone. In a parent 800 wide
// with anchors 0 and 1, asking for 300 stores a sizeDelta of -500. It uses the parent rectangle of
// the last layout, so a later change of the parent changes the resulting length again.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const float span = parentRect_.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    glm::vec2 d = sizeDelta_;
    d[i] = size - span;
    SetSizeDelta(d);
}

// For a parent rectangle from (-400, -300) sized 800 by 600, anchors at 0.5 meet at (0, 0) and the
// result is the anchored position itself. With anchors at 0 the reference point is (-400, -300).
glm::vec2 RectTransform::localPositionInParent() const {
    const glm::vec2 size = parentRect_.size();
    const glm::vec2 aMin = parentRect_.position() + size * anchorMin_;
    const glm::vec2 aMax = parentRect_.position() + size * anchorMax_;
    return aMin + (aMax - aMin) * pivot_ + anchoredPosition();
}

int RectTransform::UpdateLayout(const Rect& parentRect, bool parentChanged) {
    anchoredPosition();  // takes in an outside move first
    if (!dirty_ && !parentChanged && parentRect == parentRect_ && hasWritten_) return 0;
    // Stored before the position is computed, because localPositionInParent reads parentRect_ and
    // not the argument.
    parentRect_ = parentRect;
    const glm::vec2 span = parentRect.size() * (anchorMax_ - anchorMin_);
    const glm::vec2 size = span + sizeDelta_;
    // The pivot is the local origin, so the rectangle starts at minus pivot times size: a 100 by
    // 40 rectangle with pivot 0.5 starts at (-50, -20).
    const Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    const bool rectChanged = !(r == rect_);
    if (rectChanged) {
        rect_ = r;
        ++rectVersion_;
    }
    const glm::vec2 pos = localPositionInParent();
    if (!hasWritten_ || pos != written_) {
        const glm::vec3 local = transform()->localPosition();
        // Only x and y belong to the layout, so z is carried over. An unchanged position is not
        // set again, which spares the Transform a needless write.
        if (local.x != pos.x || local.y != pos.y) transform()->SetLocalPosition({pos.x, pos.y, local.z});
        written_ = pos;
        hasWritten_ = true;
    }
    dirty_ = false;
    return kLaidOut | (rectChanged ? kRectChanged : 0);
}

void RectTransform::ForceUpdate() {
    if (UISystem* ui = UISystem::Current()) {
        ui->Update();
        return;
    }
    // No UI system: lay out the chain of rectangles from the top down.
    RectTransform* parent = nullptr;
    // Only the direct parent object is looked at. Without a RectTransform there, the chain ends
    // and an empty rectangle at the origin stands in for the parent's.
    if (GameObject* p = gameObject()->parent()) parent = p->GetComponent<RectTransform>();
    if (parent) parent->ForceUpdate();
    UpdateLayout(parent ? parent->GetRect() : Rect{}, false);
}

// After the first layout this returns the last computed rectangle even while dirty, so a setter's
// effect on the size shows only once the layout has run; ForceUpdate brings that forward.
Rect RectTransform::GetRect() const {
    if (dirty_ && !hasWritten_) {
        // Never laid out yet: the rectangle its own fields give inside the last known parent.
        const glm::vec2 size = parentRect_.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
        return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    }
    return rect_;
}

void RectTransform::GetLocalCorners(glm::vec3 corners[4]) const {
    const Rect r = GetRect();
    corners[0] = {r.xMin(), r.yMin(), 0.f};
    corners[1] = {r.xMin(), r.yMax(), 0.f};
    corners[2] = {r.xMax(), r.yMax(), 0.f};
    corners[3] = {r.xMax(), r.yMin(), 0.f};
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
    GetLocalCorners(corners);
    const glm::mat4& m = transform()->localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(m * glm::vec4(corners[i], 1.f));
}

Canvas* RectTransform::canvas() const {
    for (GameObject* g = gameObject(); g; g = g->parent()) {
        // An inactive object is skipped, not treated as the end of the search, so a canvas further
        // up can still be found.
        if (!g->activeInHierarchy()) continue;
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
    }
    return nullptr;
}

bool RectTransform::ScreenToLocalPoint(const glm::vec2& screen, glm::vec2& local) const {
    // The screen point is a ray along +z through the UI's world (screen pixels on z = 0); it meets
    // the rectangle's plane, which a rotation about x or y tilts.
    const glm::mat4& m = transform()->localToWorldMatrix();
    const glm::vec3 origin(m[3]);
    const glm::vec3 normal = glm::cross(glm::vec3(m[0]), glm::vec3(m[1]));
    const float facing = normal.z;
    // The first test is relative, since the normal's length grows with the scale: it rejects a
    // plane within about a millionth of edge-on, where dividing by facing would explode. The
    // second rejects a plane collapsed by zero scale. On false, local is left unwritten.
    if (std::fabs(facing) < 1e-6f * glm::length(normal) || glm::length(normal) < 1e-12f) return false;
    const glm::vec3 rayOrigin(screen.x, screen.y, 0.f);
    // Solves dot(rayOrigin + t * z - origin, normal) = 0 for t. An untilted rectangle at z = 0
    // gives t = 0, so the hit is the screen point itself.
    const float t = glm::dot(origin - rayOrigin, normal) / facing;
    const glm::vec3 hit = rayOrigin + glm::vec3(0.f, 0.f, t);
    const glm::vec3 l = transform()->InverseTransformPoint(hit);
    local = {l.x, l.y};
    return true;
}

glm::vec2 RectTransform::LocalToScreenPoint(const glm::vec2& local) const {
    const glm::vec3 w = transform()->TransformPoint({local.x, local.y, 0.f});
    return {w.x, w.y};
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen) const {
    glm::vec2 local;
    if (!ScreenToLocalPoint(screen, local)) return false;
    const Rect r = GetRect();
    // Edges inclusive on both sides: a tap on the border line of a control still hits it.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

bool RectTransform::WorldToLocalPoint(const Camera& camera, const glm::vec3& world, glm::vec2& local) const {
    const glm::vec3 s = camera.WorldToScreenPoint(world);
    if (s.z <= 0.f) return false;
    return ScreenToLocalPoint({s.x, s.y}, local);
}

bool RectTransform::ScreenToCanvasPoint(const Canvas& canvas, const glm::vec2& screen, glm::vec2& canvasPoint) {
    RectTransform* r = canvas.rectTransform();
    return r && r->ScreenToLocalPoint(screen, canvasPoint);
}

// A canvas without a rectangle returns the point unchanged, whereas the opposite conversion
// reports false.
glm::vec2 RectTransform::CanvasToScreenPoint(const Canvas& canvas, const glm::vec2& canvasPoint) {
    RectTransform* r = canvas.rectTransform();
    return r ? r->LocalToScreenPoint(canvasPoint) : canvasPoint;
}

LAPLINE_REGISTER_COMPONENT(RectTransform)

namespace {
template <int Axis>
bool RegisterVec2(const char* name, glm::vec2 (*get)(RectTransform&), void (*set)(RectTransform&, const glm::vec2&)) {
    return AnimatedProperties::RegisterFloat<RectTransform>(
        name, [get](RectTransform& r) { return get(r)[Axis]; },
        [get, set](RectTransform& r, float f) {
            // The setter takes the whole vector, so the current one is read first to keep the
            // other component. Going through the setter also marks the rectangle dirty when the
            // value differs.
            glm::vec2 v = get(r);
            v[Axis] = f;
            set(r, v);
        });
}
glm::vec2 GetAnchored(RectTransform& r) { return r.anchoredPosition(); }
void SetAnchored(RectTransform& r, const glm::vec2& v) { r.SetAnchoredPosition(v); }
glm::vec2 GetSize(RectTransform& r) { return r.sizeDelta(); }
void SetSize(RectTransform& r, const glm::vec2& v) { r.SetSizeDelta(v); }
template <int Axis>
bool RegisterScale(const char* name) {
    return AnimatedProperties::RegisterFloat<RectTransform>(
        name, [](RectTransform& r) { return r.transform()->localScale()[Axis]; },
        [](RectTransform& r, float f) {
            glm::vec3 s = r.transform()->localScale();
            // Scale takes no part in the rectangle's layout, so nothing is marked dirty here; an
            // equal value is skipped to avoid touching the Transform.
            if (s[Axis] == f) return;
            s[Axis] = f;
            r.transform()->SetLocalScale(s);
        });
}
// Animations drive rectangles by these names: {"component": "RectTransform",
// "property": "anchoredPosition.x"}; "localScale.x|y|z" is also reachable through the
// RectTransform (it is the Transform's).
[[maybe_unused]] const bool kAnimated = RegisterVec2<0>("anchoredPosition.x", &GetAnchored, &SetAnchored) &&
                                        RegisterVec2<1>("anchoredPosition.y", &GetAnchored, &SetAnchored) &&
                                        RegisterVec2<0>("sizeDelta.x", &GetSize, &SetSize) &&
                                        RegisterVec2<1>("sizeDelta.y", &GetSize, &SetSize) &&
                                        RegisterScale<0>("localScale.x") && RegisterScale<1>("localScale.y") &&
                                        RegisterScale<2>("localScale.z");
}  // namespace

}  // namespace lapline::ui
