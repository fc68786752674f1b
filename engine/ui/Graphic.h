#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/UIMesh.h"

namespace lapline {
class Camera;
class Texture;
class Transform;
}  // namespace lapline

namespace lapline::ui {

class Canvas;
class RectTransform;

// The base of everything the UI draws. A graphic fills a UIMesh in its rectangle's local space
// (OnPopulateMesh) when its vertices are dirty; the UI system keeps that mesh, moves it to the
// screen when the rectangle moves (without building it again), and copies it into its canvas's
// batch. Nothing is rebuilt in a frame where nothing changed.
//
// Subclasses that draw something other than a plain rectangle override OnPopulateMesh and call
// SetVerticesDirty() whenever what they draw changes. The default material is the sprite shader
// with mainTexture(); a graphic chooses another (an SDF font atlas and style) by calling
// mesh.SetMaterial(...) inside OnPopulateMesh.
//
// A graphic with `raycastTarget` set is hit by pointers over its rectangle where
// IsRaycastLocationValid agrees (the default: everywhere over the rectangle).
class Graphic : public Behaviour {
    LAPLINE_COMPONENT(Graphic, Behaviour)
public:
    ~Graphic() override;
    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const Color& color() const { return color_; }
    virtual void SetColor(const Color& c);
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // A tint over `color` that controls set (a button's pressed tint, a toggle's check fading):
    // it multiplies the vertex colours without changing `color`.
    const Color& crossFadeColor() const { return crossFade_; }
    void SetCrossFadeColor(const Color& c);

    // Geometry and material must be rebuilt before the next draw.
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    void SetAllDirty() {
        SetVerticesDirty();
        SetMaterialDirty();
    }

    // The texture of the default material (null: plain colour).
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    // Whether a pointer at `screenPoint` hits this graphic, once the rectangle contains it.
    // `eventCamera` is null for screen-overlay canvases.
    virtual bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) const {
        return true;
    }
    // The full hit test: rectangle and IsRaycastLocationValid.
    bool Raycast(const glm::vec2& screenPoint, const Camera* eventCamera) const;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The geometry, built when something asks for it (the UI system when a renderer draws; tests
    // and tools): the mesh in the rectangle's local space, rebuilt when dirty or when the
    // rectangle's size changed, and its vertices on the screen, placed again when the Transform
    // moved. Nothing is built for a graphic nobody draws (headless).
    bool verticesDirty() const { return verticesDirty_; }
    const UIMesh& mesh();
    const std::vector<UIVertex>& screenVertices();
    // The UI system's side: brings the mesh up to date and moves it to the screen with the
    // Transform `placement` (the rectangle's, whose world is screen pixels) when it was rebuilt,
    // recoloured or moved. `mayHaveMoved` false: the caller knows the placement is as it was
    // (its world matrix is then not even looked at).
    enum class GeometryUpdate { None, Recolored, Moved, Rebuilt };
    GeometryUpdate UpdateGeometry(const RectTransform& rect, const Transform& placement, bool mayHaveMoved);
    // Bumped whenever a rebuild changes the mesh's vertex count, triangles or runs (a batch that
    // holds the mesh must be put together again; otherwise it takes the new vertices in place).
    std::uint64_t shapeVersion() const { return shapeVersion_; }
    // Number of OnPopulateMesh calls so far (tests and benchmarks check what was rebuilt).
    std::uint64_t rebuildCount() const { return rebuildCount_; }

protected:
    // Fills `mesh` in local space. The default: the rectangle in `color`, with mainTexture().
    virtual void OnPopulateMesh(UIMesh& mesh);
    // The default material: the sprite shader over mainTexture().
    UIMaterial DefaultMaterial() const;
    // Whether every vertex OnPopulateMesh emits has `color`: then a colour change rewrites the
    // vertex colours in place instead of building the mesh again. A graphic with colours of its
    // own per vertex returns false.
    virtual bool HasUniformColor() const { return true; }

private:
    friend class UISystem;
    // Rebuilds or recolours the local mesh when needed; true when it changed.
    bool RefreshMesh(const RectTransform& rect);
    void Place(const glm::mat4& localToScreen, bool positions);
    glm::u8vec4 VertexColor() const;
    void ColorChanged();

    Color color_ = Color::White();
    Color crossFade_ = Color::White();
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    bool colorDirty_ = false;  // only the colour changed since the mesh was built
    bool reserved_ = false;    // the mesh's storage was sized with room to grow
    std::uint32_t builtRectVersion_ = 0;
    std::uint64_t meshVersion_ = 1;         // bumped on each rebuild or recolour of the local mesh
    std::uint64_t placedMeshVersion_ = 0;   // the mesh version the screen vertices were made from
    std::uint64_t placedTransformVersion_ = 0;
    glm::mat4 placedMatrix_{0.f};
    std::uint64_t shapeVersion_ = 1;
    std::uint64_t rebuildCount_ = 0;
    UIMesh mesh_;
    std::vector<UIVertex> screenVertices_;
};

}  // namespace lapline::ui
