#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/RenderBackend.h"

namespace lapline {

class Window;
class Mesh;
class Texture;

// The OpenGL 3.3 core back end. Draws into the window's default framebuffer with one shader:
// lit (one directional light plus ambient) or unlit, times vertex colours and a texture when the
// material asks. Meshes and textures are uploaded once per version and released after their
// CPU objects are gone. Needs the window's context current; the window must outlive it.
class GlRenderBackend final : public RenderBackend {
public:
    // Null, with the reason logged, when the shaders cannot be built.
    static std::unique_ptr<GlRenderBackend> Create(Window& window);
    ~GlRenderBackend() override;

    glm::ivec2 TargetSize() const override;
    void Render(const RenderFrame& frame) override;
    void RenderUI(const UIDrawList& list) override;
    bool ReadPixels(Image& out) override;
    void Present() override;
    bool Draws() const override { return true; }

    // Uploaded meshes and textures currently held (tests check that dead ones are released).
    std::size_t CachedMeshCount() const { return meshes_.size(); }
    std::size_t CachedTextureCount() const { return textures_.size(); }
    std::size_t CachedUIListCount() const { return uiLists_.size(); }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const void> alive;
        std::vector<std::uint32_t> firstIndex, indexCount;  // per submesh
    };
    struct GpuTexture {
        unsigned id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const void> alive;
    };
    // One build of the mesh shader: textured or not, two-sided or not.
    struct Variant {
        GlProgram program;
        int model = -1, viewProj = -1, normalMatrix = -1, texST = -1, color = -1, flags = -1,
            tex = -1, lightDir = -1, lightColor = -1, ambient = -1;
        std::uint64_t frameSet = 0;  // the Render call whose camera and light it holds
    };

    // The UI programs: sprite (colour times texture) and signed-distance-field glyphs.
    struct UIVariant {
        GlProgram program;
        int screen = -1, tex = -1, outlineColor = -1, outlineWidth = -1, shadowColor = -1, shadowOffset = -1,
            shadowSoftness = -1, shadow = -1;
    };
    struct GpuUIList {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const void> alive;
    };

    explicit GlRenderBackend(Window& window);
    bool Init();
    const GpuMesh* Upload(const Mesh& mesh);
    unsigned Upload(const Texture& texture);
    void ReleaseDead();
    void DrawItem(const RenderFrame::Item& item);
    void UseVariant(int index);
    void DrawSky(const RenderFrame& frame);

    Window& window_;
    Variant variants_[4];
    int currentVariant_ = -1;
    GlProgram skyProgram_;
    unsigned skyVao_ = 0, skyVbo_ = 0;
    // The camera and light of the frame being drawn, given to each variant when first used.
    glm::mat4 viewProj_{1.f};
    glm::vec3 toLight_{0.f, 1.f, 0.f}, lightColor_{1.f}, ambient_{1.f};
    int skyTop_ = -1, skyBottom_ = -1, skyFullAt_ = -1;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    UIVariant uiVariants_[2];
    std::unordered_map<std::uint64_t, GpuUIList> uiLists_;
    unsigned whiteTexture_ = 0;
    std::vector<const RenderFrame::Item*> opaque_, transparent_;
    std::vector<float> depthKeys_;
    std::vector<std::uint8_t> vertexScratch_;
    std::vector<std::uint32_t> indexScratch_;
    std::uint64_t frameCount_ = 0;
    glm::ivec2 lastSize_{0};
    bool frontFaceFlipped_ = false;
};

}  // namespace lapline
