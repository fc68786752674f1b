/*
 * Draws a sprite, or a plain coloured rectangle without one, as a single quad, a nine-part grid
 * with fixed borders, or a partial fill. The setters mark the vertices dirty when a value really
 * changes. At the next rebuild OnPopulateMesh takes the area from DrawingRect and hands it to the
 * populate method for the current type. Linear and radial fills work in coordinates from 0 to 1
 * over that area, so positions and texture coordinates come from the same points.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/anim/AnimatedProperties.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/EnumField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace lapline::ui {
namespace {
// EnumField casts a word's index to the enum value, so the order here must follow the enumerators.
constexpr const char* kTypeWords[] = {"Simple", "Sliced", "Filled"};
constexpr const char* kFillWords[] = {"Horizontal", "Vertical", "Radial360"};
}  // namespace

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite_);
    // "type" names the component in content, so the image type is authored as "imageType".
    EnumField(v, "imageType", type_, kTypeWords);
    EnumField(v, "fillMethod", fillMethod_, kFillWords);
    v("fillAmount", fillAmount_);
    v("fillOrigin", fillOrigin_);
    v("fillClockwise", fillClockwise_);
    v("fillCenter", fillCenter_);
    v("preserveAspect", preserveAspect_);
    if (v.IsReading()) {
        fillAmount_ = std::clamp(fillAmount_, 0.f, 1.f);
        SetVerticesDirty();
    }
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetAllDirty();
}
void Image::SetType(Type t) {
    if (t == type_) return;
    type_ = t;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    if (m == fillMethod_) return;
    fillMethod_ = m;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // Clamping before the comparison means that setting 1.5 on a full image rebuilds nothing.
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    if (origin == fillOrigin_) return;
    fillOrigin_ = origin;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool v) {
    if (v == fillClockwise_) return;
    fillClockwise_ = v;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool v) {
    if (v == fillCenter_) return;
    fillCenter_ = v;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool v) {
    if (v == preserveAspect_) return;
    preserveAspect_ = v;
    SetVerticesDirty();
}

std::shared_ptr<Texture> Image::mainTexture() const { return sprite_ ? sprite_->texture() : nullptr; }

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform* r = rectTransform();
    // With the anchors brought together, the size delta alone determines the size, whatever the
    // parent's dimensions.
    r->SetAnchorMax(r->anchorMin());
    r->SetSizeDelta(sprite_->size());
}

Rect Image::DrawingRect() const {
    Rect r = rectTransform()->GetRect();
    if (!preserveAspect_ || !sprite_ || type_ == Type::Sliced) return r;
    const glm::vec2 s = sprite_->size();
    if (s.x <= 0.f || s.y <= 0.f || r.width <= 0.f || r.height <= 0.f) return r;
    // The tighter side fits exactly and the pivot divides the space left on the other. A 200 by
    // 100 sprite in a 100 by 100 rectangle has aspect 2 against 1, so its height becomes 50 and a
    // pivot of 0.5 moves it up by 25.
    const float spriteAspect = s.x / s.y, rectAspect = r.width / r.height;
    const glm::vec2 pivot = rectTransform()->pivot();
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::OnPopulateMesh(UIMesh& mesh) {
    const Rect r = DrawingRect();
    switch (type_) {
        case Type::Simple: PopulateSimple(mesh, r); break;
        case Type::Sliced: PopulateSliced(mesh, r); break;
        case Type::Filled: PopulateFilled(mesh, r); break;
    }
}

void Image::PopulateSimple(UIMesh& mesh, const Rect& r) {
    const glm::vec4 uv = sprite_ ? sprite_->uv() : glm::vec4(0.f, 0.f, 1.f, 1.f);
    mesh.AddQuad(r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, color());
}

void Image::PopulateSliced(UIMesh& mesh, const Rect& r) {
    if (!sprite_ || sprite_->border() == glm::vec4(0.f)) {
        PopulateSimple(mesh, r);
        return;
    }
    // Borders keep their size; when the rectangle is smaller than two borders they shrink
    // together so the two sides meet.
    glm::vec4 b = sprite_->borderUnits();  // left, bottom, right, top
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each. The middle column then
    // has no width and its cells are skipped below.
    const float sx = b.x + b.z > r.width && b.x + b.z > 0.f ? r.width / (b.x + b.z) : 1.f;
    const float sy = b.y + b.w > r.height && b.y + b.w > 0.f ? r.height / (b.y + b.w) : 1.f;
    b.x *= sx;
    b.z *= sx;
    b.y *= sy;
    b.w *= sy;
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    const Rect& px = sprite_->rect();
    const glm::vec4& pb = sprite_->border();
    // Texture cuts use the unshrunk pixel borders, so a squeezed border still shows its whole
    // strip of the sprite. A 10 pixel border on a 40 pixel sprite cuts at 0.25.
    const float nx[4] = {0.f, pb.x / px.width, 1.f - pb.z / px.width, 1.f};
    const float ny[4] = {0.f, pb.y / px.height, 1.f - pb.w / px.height, 1.f};
    const glm::u8vec4 c = UIMesh::ToBytes(color());
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter_) continue;
            // Zero borders and shrunken middles leave cells without area, which would only add
            // empty quads.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, sprite_->UvAt({nx[i], ny[j]}),
                         sprite_->UvAt({nx[i + 1], ny[j + 1]}), c);
        }
    }
}

void Image::PopulateFilled(UIMesh& mesh, const Rect& r) {
    if (fillAmount_ <= 0.f || r.width <= 0.f || r.height <= 0.f) return;
    const glm::u8vec4 c = UIMesh::ToBytes(color());
    // uv of a point given in 0..1 over the drawn rectangle.
    auto uvAt = [&](const glm::vec2& n) { return sprite_ ? sprite_->UvAt(n) : n; };
    auto pointAt = [&](const glm::vec2& n) { return r.PointFromNormalized(n); };
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        // The quad and its texture are cut at the same points, so the fill uncovers the sprite
        // instead of squeezing it. An amount of 0.25 from the right starts at 0.75 and shows the
        // last quarter.
        glm::vec2 n0(0.f), n1(1.f);
        if (fillOrigin_ == 1) n0[axis] = 1.f - fillAmount_;  // from the right / the top
        else n1[axis] = fillAmount_;
        mesh.AddQuad(pointAt(n0), pointAt(n1), uvAt(n0), uvAt(n1), c);
        return;
    }
    // Radial: a fan from the centre over the part of the rectangle the sweep has covered. Angles
    // are those of the rectangle's normalized square, so the sweep covers the area evenly per
    // quadrant whatever the rectangle's proportions.
    const float pi = glm::pi<float>();
    const float startAngles[4] = {-pi / 2.f, 0.f, pi / 2.f, pi};  // bottom, right, top, left
    // The origin is stored as given, so it is clamped here to stay inside the table.
    const float start = startAngles[std::clamp(fillOrigin_, 0, 3)];
    const float sweep = fillAmount_ * 2.f * pi * (fillClockwise_ ? -1.f : 1.f);
    auto boundary = [&](float a) {
        const glm::vec2 d(std::cos(a), std::sin(a));
        // Scales the direction until its longer component reaches 0.5, the distance from the
        // centre to an edge. At 45 degrees that lands on the corner (1, 1), at 0 degrees on the
        // edge midpoint (1, 0.5).
        const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
        return glm::vec2(0.5f) + d * t;
    };
    const std::uint32_t centre = mesh.AddVertex(pointAt(glm::vec2(0.5f)), uvAt(glm::vec2(0.5f)), c);
    std::uint32_t prev = 0;
    bool first = true;
    auto emit = [&](float a) {
        const glm::vec2 n = boundary(a);
        const std::uint32_t v = mesh.AddVertex(pointAt(n), uvAt(n), c);
        // The first point has no predecessor and is just remembered; later ones close a triangle
        // with the centre and the point before.
        if (!first) mesh.AddTriangle(centre, prev, v);
        prev = v;
        first = false;
    };
    emit(start);
    // The corners the sweep passes (at odd multiples of 45 degrees), then its end.
    const float step = pi / 2.f;
    const float dir = sweep < 0.f ? -1.f : 1.f;
    // Corners need their own vertices, or a triangle would cut straight across them. Half a
    // counter-clockwise fill from the bottom starts at -90 degrees, passes corners at -45 and 45
    // and ends at 90, giving four boundary points and three triangles.
    float corner = start + dir * step / 2.f;
    while ((corner - start) * dir < std::fabs(sweep)) {
        emit(corner);
        corner += dir * step;
    }
    emit(start + sweep);
}

LAPLINE_REGISTER_COMPONENT(Image)

namespace {
// Gauges animate their fill: {"component": "Image", "property": "fillAmount"}.
[[maybe_unused]] const bool kFill = AnimatedProperties::RegisterFloat<Image>(
    "fillAmount", [](Image& i) { return i.fillAmount(); }, [](Image& i, float f) { i.SetFillAmount(f); });
}  // namespace

}  // namespace lapline::ui
