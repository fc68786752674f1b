/*
 * Builds a graphic's mesh in local space and keeps a screen-space copy of it, redoing as little as
 * a change requires. Colour setters and OnEnable raise dirty flags rather than building anything.
 * UpdateGeometry, called directly or through screenVertices, first has RefreshMesh rebuild or
 * recolour the local mesh, then has Place bring the copy up to date. Version counters join the two
 * stages: meshVersion_ differing from placedMeshVersion_ marks a stale copy, and builtRectVersion_
 * tells whether the rectangle changed since the build.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/anim/AnimatedProperties.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace lapline::ui {

Graphic::~Graphic() {
    // The UI system's lists may still name this graphic: make them be rebuilt.
    GameObject::BumpHierarchyVersion();
}

void Graphic::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("color", color_);
    v("raycastTarget", raycastTarget_);
    if (v.IsReading()) SetVerticesDirty();
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() {
    gameObject()->MarkHierarchyChanged();
    SetVerticesDirty();
}

void Graphic::OnDisable() { gameObject()->MarkHierarchyChanged(); }

void Graphic::SetColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    ColorChanged();
}

void Graphic::SetCrossFadeColor(const Color& c) {
    if (c == crossFade_) return;
    crossFade_ = c;
    ColorChanged();
}

void Graphic::ColorChanged() {
    // With one colour throughout, RefreshMesh can overwrite the vertex colours in place; otherwise
    // the subclass has to emit its vertices again.
    if (HasUniformColor()) colorDirty_ = true;
    else SetVerticesDirty();
}

void Graphic::SetVerticesDirty() { verticesDirty_ = true; }
// The material is chosen during a mesh rebuild, so a material change needs the same flag as a
// geometry change.
void Graphic::SetMaterialDirty() { verticesDirty_ = true; }

bool Graphic::Raycast(const glm::vec2& screenPoint, const Camera* eventCamera) const {
    const RectTransform* r = rectTransform();
    return r && r->ContainsScreenPoint(screenPoint) && IsRaycastLocationValid(screenPoint, eventCamera);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    const RectTransform* r = rectTransform();
    return r ? r->canvas() : nullptr;
}

UIMaterial Graphic::DefaultMaterial() const {
    UIMaterial m;
    m.texture = mainTexture();
    m.shader = UIMaterial::Shader::Sprite;
    return m;
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
    const Rect r = rectTransform()->GetRect();
    mesh.AddQuad(r.min(), r.max(), glm::vec2(0.f), glm::vec2(1.f), color_);
}

namespace {
// Vertices every drawn graphic has room for from its first build: 8 quads.
constexpr std::size_t kReservedVertices = 32;
}  // namespace

glm::u8vec4 Graphic::VertexColor() const {
    const glm::u8vec4 c = UIMesh::ToBytes(color_);
    if (crossFade_ == Color::White()) return c;
    // Adding 0.5 before the truncating conversion rounds to nearest: a byte of 201 under a tint of
    // 0.5 becomes 101. The clamp keeps tints above 1 from overflowing the byte.
    return glm::u8vec4(glm::clamp(glm::vec4(c) * crossFade_.ToVec4() + 0.5f, glm::vec4(0.f), glm::vec4(255.f)));
}

bool Graphic::RefreshMesh(const RectTransform& rect) {
    if (verticesDirty_ || rect.rectVersion() != builtRectVersion_) {
        mesh_.Clear();
        mesh_.SetMaterial(DefaultMaterial());
        OnPopulateMesh(mesh_);
        if (crossFade_ != Color::White()) {
            const glm::vec4 tint = crossFade_.ToVec4();
            for (UIVertex& v : mesh_.vertices()) {
                const glm::vec4 c = glm::vec4(v.color) * tint;
                v.color = glm::u8vec4(glm::clamp(c + 0.5f, glm::vec4(0.f), glm::vec4(255.f)));
            }
        }
        // A rebuild that keeps the shape leaves this counter alone, so a batch can take the new
        // vertices in place.
        if (!mesh_.SameShapeAsBefore()) ++shapeVersion_;
        builtRectVersion_ = rect.rectVersion();
        // The rebuild already used the current colour and tint, so a pending recolour is settled
        // too.
        verticesDirty_ = colorDirty_ = false;
        ++rebuildCount_;
        if (!reserved_ && !mesh_.empty()) {
            reserved_ = true;
            // Room to grow from the first build on (a counter gaining digits, a fill passing a
            // corner), so later rebuilds do not reallocate.
            const std::size_t v = std::max<std::size_t>(2 * mesh_.vertices().size(), kReservedVertices);
            // Indices follow the ratio for quads, six for every four vertices: 32 vertices get
            // room for 48 indices.
            mesh_.Reserve(v, v / 2 * 3);
            screenVertices_.reserve(v);
        }
        ++meshVersion_;
        return true;
    }
    if (colorDirty_) {
        // Every vertex has the graphic's colour (HasUniformColor): rewrite the colours alone.
        const glm::u8vec4 c = VertexColor();
        for (UIVertex& v : mesh_.vertices()) v.color = c;
        colorDirty_ = false;
        ++meshVersion_;
        return true;
    }
    return false;
}

void Graphic::Place(const glm::mat4& localToScreen, bool positions) {
    const auto& local = mesh_.vertices();
    // Copying colours alone relies on the screen copy matching the mesh vertex for vertex; a
    // different size forces the full path.
    if (!positions && screenVertices_.size() == local.size()) {
        for (std::size_t i = 0; i < local.size(); ++i) screenVertices_[i].color = local[i].color;
    } else {
        // Sized on the first build; a rebuild that needs no more vertices reuses the storage.
        screenVertices_.resize(local.size());
        for (std::size_t i = 0; i < local.size(); ++i) {
            const glm::vec4 p = localToScreen * glm::vec4(local[i].position, 0.f, 1.f);
            screenVertices_[i] = {glm::vec2(p), local[i].uv, local[i].color};
        }
        // Recorded only when positions are computed, so it stays the matrix the stored positions
        // came from and UpdateGeometry can compare against it.
        placedMatrix_ = localToScreen;
    }
    placedMeshVersion_ = meshVersion_;
}

const UIMesh& Graphic::mesh() {
    if (const RectTransform* r = rectTransform()) RefreshMesh(*r);
    return mesh_;
}

const std::vector<UIVertex>& Graphic::screenVertices() {
    if (const RectTransform* r = rectTransform()) {
        const Transform* t = r->transform();
        const std::uint64_t version = t->version();
        // An unchanged Transform version spares UpdateGeometry the matrix comparison.
        const bool mayHaveMoved = version != placedTransformVersion_;
        placedTransformVersion_ = version;
        UpdateGeometry(*r, *t, mayHaveMoved);
    }
    return screenVertices_;
}

Graphic::GeometryUpdate Graphic::UpdateGeometry(const RectTransform& rect, const Transform& placement,
                                                bool mayHaveMoved) {
    const std::uint64_t shape = shapeVersion_;
    // Both this and the shape version must be taken before RefreshMesh, which clears the dirty
    // flags and updates the rectangle version.
    const bool colorOnly = !verticesDirty_ && colorDirty_ && rect.rectVersion() == builtRectVersion_;
    RefreshMesh(rect);
    // Versions are compared instead of using RefreshMesh's result because an earlier call to
    // mesh() may have refreshed the mesh without placing it. Such a refresh is reported as Rebuilt
    // even if it was a recolour, since its dirty flag is already gone.
    const bool meshChanged = meshVersion_ != placedMeshVersion_;
    // A write may leave the placement as it was (an animation holding its last pose): the
    // vertices move only when the matrix did.
    const bool moved = mayHaveMoved && placement.localToWorldMatrix() != placedMatrix_;
    if (!meshChanged && !moved) return GeometryUpdate::None;
    const bool rebuilt = meshChanged && !(colorOnly && shape == shapeVersion_);
    Place(placement.localToWorldMatrix(), moved || rebuilt);
    if (rebuilt) return GeometryUpdate::Rebuilt;
    // A graphic both moved and recoloured reports Moved; Place has then written its positions and
    // colours together.
    return moved ? GeometryUpdate::Moved : GeometryUpdate::Recolored;
}

LAPLINE_REGISTER_COMPONENT(Graphic)

namespace {
// Animations tint graphics through "color.r|g|b|a" on any graphic type.
[[maybe_unused]] const bool kColor = AnimatedProperties::RegisterColor<Graphic>(
    "color", [](Graphic& g) { return g.color(); }, [](Graphic& g, const Color& c) { g.SetColor(c); });
}  // namespace

}  // namespace lapline::ui
