#include "engine/ui/Graphic.h"

#include "engine/anim/AnimatedProperties.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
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
    GameObject::BumpHierarchyVersion();
    SetVerticesDirty();
}

void Graphic::OnDisable() { GameObject::BumpHierarchyVersion(); }

void Graphic::SetColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetCrossFadeColor(const Color& c) {
    if (c == crossFade_) return;
    crossFade_ = c;
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() { verticesDirty_ = true; }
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

Graphic::GeometryUpdate Graphic::UpdateGeometry(const RectTransform& rect, const glm::mat4& localToScreen,
                                                std::uint32_t transformVersion) {
    const bool rebuild = verticesDirty_ || rect.rectVersion() != builtRectVersion_;
    if (rebuild) {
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
        builtRectVersion_ = rect.rectVersion();
        verticesDirty_ = false;
        ++rebuildCount_;
    } else if (transformVersion == placedTransformVersion_) {
        return GeometryUpdate::None;
    }
    const auto& local = mesh_.vertices();
    screenVertices_.resize(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) {
        const glm::vec4 p = localToScreen * glm::vec4(local[i].position, 0.f, 1.f);
        screenVertices_[i] = {glm::vec2(p), local[i].uv, local[i].color};
    }
    placedTransformVersion_ = transformVersion;
    return rebuild ? GeometryUpdate::Rebuilt : GeometryUpdate::Moved;
}

LAPLINE_REGISTER_COMPONENT(Graphic)

namespace {
// Animations tint graphics through "color.r|g|b|a" on any graphic type.
[[maybe_unused]] const bool kColor = AnimatedProperties::RegisterColor<Graphic>(
    "color", [](Graphic& g) { return g.color(); }, [](Graphic& g, const Color& c) { g.SetColor(c); });
}  // namespace

}  // namespace lapline::ui
