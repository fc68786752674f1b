#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace lapline {

class Texture;

// One corner of a UI triangle, in screen pixels (origin bottom-left). The colour is straight
// (not premultiplied) RGBA8 and multiplies the texture.
struct UIVertex {
    glm::vec2 position{0.f};
    glm::vec2 uv{0.f};
    glm::u8vec4 color{255};
};
static_assert(sizeof(UIVertex) == 20);

// The look of signed-distance-field glyphs: the distance is read from the texture's alpha, 0.5 at
// the glyph's edge, growing inwards. Widths and the shadow offset are in distance units / uv.
struct UISdfStyle {
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    float outlineWidth = 0.f;       // 0: no outline; the outline grows outwards from the edge
    glm::vec4 shadowColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 shadowOffset{0.f};    // in uv units; (0, 0) with shadowColor.a 0: no shadow
    float shadowSoftness = 0.f;     // extra blur of the shadow, in distance units
    bool hasShadow = false;
    bool operator==(const UISdfStyle&) const = default;
};

// How a run of UI triangles is shaded. Runs with equal materials batch into one draw call.
struct UIMaterial {
    enum class Shader : std::uint8_t {
        Sprite,  // vertex colour times the texture (white when there is none)
        Sdf,     // distance-field glyphs with the UISdfStyle's outline and shadow
    };
    std::shared_ptr<Texture> texture;  // null: plain vertex colour
    Shader shader = Shader::Sprite;
    UISdfStyle sdf;
    bool operator==(const UIMaterial& o) const {
        return texture == o.texture && shader == o.shader && (shader != Shader::Sdf || sdf == o.sdf);
    }
};

// One canvas's geometry, ready for a back end: vertices in screen pixels, triangles by index, and
// the draw calls over them in order (each a run of indices sharing one material). The back end
// uploads it again only when `version` changes.
struct UIDrawList {
    struct Command {
        UIMaterial material;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Command> commands;
    std::uint64_t id = NextId();
    std::uint64_t version = 0;
    std::shared_ptr<const int> lifetime = std::make_shared<const int>(0);

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    static std::uint64_t NextId() {
        static std::uint64_t next = 1;
        return next++;
    }
};

}  // namespace lapline
