#pragma once
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace lapline {

// How a surface looks: a colour, lit by the scene's directional light and ambient or unlit,
// optionally multiplied by the mesh's vertex colours and by a texture.
struct Material {
    enum class Shading { Lit, Unlit };

    glm::vec4 color{1.f};
    Shading shading = Shading::Lit;
    bool vertexColors = false;
    std::shared_ptr<Texture> texture;
    glm::vec2 textureScale{1.f};
    glm::vec2 textureOffset{0.f};
    // Alpha-blended, drawn after opaque geometry from back to front without writing depth.
    bool transparent = false;
    // Both faces drawn (ribbons, particles); otherwise back faces are culled.
    bool doubleSided = false;
};

}  // namespace lapline
