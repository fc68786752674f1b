#pragma once
#include <memory>

#include <glm/vec2.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace lapline {

// How a surface looks: a colour, lit by the scene's directional light and ambient or unlit,
// optionally multiplied by the mesh's vertex colours and by a texture. Authored inline where it
// is used (a renderer's list of materials); the texture is an asset named by its path.
struct Material {
    Color color = Color::White();
    bool lit = true;
    bool vertexColors = false;
    std::shared_ptr<Texture> texture;
    glm::vec2 textureScale{1.f};
    glm::vec2 textureOffset{0.f};
    // Alpha-blended, drawn after opaque geometry from back to front without writing depth.
    bool transparent = false;
    // Both faces drawn (ribbons, particles); otherwise back faces are culled.
    bool doubleSided = false;

    void Fields(FieldVisitor& v) {
        v("color", color);
        v("lit", lit);
        v("vertexColors", vertexColors);
        v("texture", texture);
        v("textureScale", textureScale);
        v("textureOffset", textureOffset);
        v("transparent", transparent);
        v("doubleSided", doubleSided);
    }
};

}  // namespace lapline
