/*
 * Draws 3D frames and UI lists into a window with OpenGL. Render culls and sorts a frame's items,
 * then draws the opaque ones, the sky and the transparent ones; RenderUI draws on top, ReadPixels
 * copies the picture and Present swaps the buffers. GPU copies of meshes, textures and UI lists
 * are cached by id, refilled when the source's version changes and released once its lifetime
 * token has expired. Drawing methods share cached GL state, such as the current variant and the
 * front-face winding, which Render resets at its start.
 */
#include "engine/render/GlRenderBackend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Log.h"
#include "engine/platform/GlApi.h"
#include "engine/platform/Window.h"
#include "engine/render/Bounds.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MipChain.h"
#include "engine/render/Texture.h"

namespace lapline {
namespace {

// Material switches, as the mesh shader (GlShaders) reads its uFlags.
constexpr int kLit = 1, kVertexColors = 2;  // uFlags; texturing is a shader variant of its own

// One interleaved vertex as it lies in the GPU buffer. The attribute pointers set in Upload take
// their offsets from this struct, so a changed field needs a matching change there.
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes: this holds only without padding, which would otherwise travel to the GPU
// with every vertex.
static_assert(sizeof(PackedVertex) == 36);

// Whether a mesh's bounding box, placed by `mvp` (projection × view × model), lies wholly outside
// one side of the view volume: all eight corners beyond the same clip plane. Such an item would
// only be transformed and clipped away, at the cost of a draw call.
bool OutsideView(const glm::mat4& mvp, const Bounds& bounds) {
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks a side on one axis: i = 5 (binary 101) gives (+1, -1, +1).
        const glm::vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
        corners[i] = mvp * glm::vec4(bounds.center + sign * bounds.extents, 1.f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        bool allBelow = true, allAbove = true;
        for (const glm::vec4& c : corners) {
            // Compared with w rather than divided by it, so the test also holds for corners behind
            // the camera, where w is negative and a division would flip the sides.
            allBelow = allBelow && c[axis] < -c.w;
            allAbove = allAbove && c[axis] > c.w;
        }
        // A box that lies outside without being wholly beyond one single plane is still drawn;
        // that costs time but loses nothing from the picture.
        if (allBelow || allAbove) return true;
    }
    return false;
}

// n & (n - 1) clears the lowest set bit, so only a power of two gives 0: 8 & 7 is 0, while 6 & 5
// is 4.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

GlRenderBackend::GlRenderBackend(Window& window) : window_(window) {}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(Window& window) {
    // Init creates GL objects, which needs this window's context to be current. If it fails, the
    // backend's destructor frees what had been made by then.
    window.MakeCurrent();
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend(window));
    if (!backend->Init()) return nullptr;
    return backend;
}

bool GlRenderBackend::Init() {
    for (int i = 0; i < 4; ++i) {
        // Bit 1 of the index stands for texturing and bit 0 for two-sidedness, so variant 3 has
        // both. DrawItem computes the same index from the material.
        const bool textured = (i & 2) != 0, twoSided = (i & 1) != 0;
        std::string defines = std::string(textured ? "#define TEXTURED\n" : "") + (twoSided ? "#define TWO_SIDED\n" : "");
        Variant& v = variants_[i];
        v.program = GlProgram(GlShaders::kMeshVertex, GlShaders::kMeshFragment, defines,
                              std::string("mesh") + (textured ? " textured" : "") + (twoSided ? " two-sided" : ""));
        if (!v.program.valid()) return false;
        v.model = v.program.Uniform("uModel");
        v.viewProj = v.program.Uniform("uViewProj");
        v.normalMatrix = v.program.Uniform("uNormalMatrix");
        v.texST = v.program.Uniform("uTexST");
        v.color = v.program.Uniform("uColor");
        v.flags = v.program.Uniform("uFlags");
        v.tex = v.program.Uniform("uTex");
        v.lightDir = v.program.Uniform("uLightDir");
        v.lightColor = v.program.Uniform("uLightColor");
        v.ambient = v.program.Uniform("uAmbient");
    }
    // Index 1 is the distance-field variant; RenderUI picks by the same numbering.
    for (int i = 0; i < 2; ++i) {
        UIVariant& u = uiVariants_[i];
        u.program = GlProgram(GlShaders::kUIVertex, GlShaders::kUIFragment, i ? "#define SDF\n" : "", i ? "ui sdf" : "ui");
        if (!u.program.valid()) return false;
        u.screen = u.program.Uniform("uScreen");
        u.tex = u.program.Uniform("uTex");
        u.outlineColor = u.program.Uniform("uOutlineColor");
        u.outlineWidth = u.program.Uniform("uOutlineWidth");
        u.shadowColor = u.program.Uniform("uShadowColor");
        u.shadowOffset = u.program.Uniform("uShadowOffset");
        u.shadowSoftness = u.program.Uniform("uShadowSoftness");
        u.shadow = u.program.Uniform("uShadow");
    }
    // Untextured UI samples this one white texel, so one program serves both.
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and with a single level the texture would
    // count as incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    skyProgram_ = GlProgram(GlShaders::kSkyVertex, GlShaders::kSkyFragment, "", "sky");
    if (!skyProgram_.valid()) return false;
    skyTop_ = skyProgram_.Uniform("uTop");
    skyBottom_ = skyProgram_.Uniform("uBottom");
    skyFullAt_ = skyProgram_.Uniform("uFullAt");
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glEnableVertexAttribArray(0);
    // Each sky vertex is five floats, the order in which DrawSky emits them: two for the position
    // on screen, then three for the world direction.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    // GL names belong to a context, so it is made current before deleting. The window is used here
    // and so must outlive the backend. The program members are destroyed after this body, with the
    // same context still current.
    window_.MakeCurrent();
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, l] : uiLists_) {
        glDeleteVertexArrays(1, &l.vao);
        glDeleteBuffers(1, &l.vbo);
        glDeleteBuffers(1, &l.ibo);
    }
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
}

glm::ivec2 GlRenderBackend::TargetSize() const { return window_.drawableSize(); }

// Returns the GPU copy of a mesh, creating or refilling it as needed, or null when the mesh has no
// vertices. It may change the bound vertex array, so callers bind the one they draw with
// themselves.
const GlRenderBackend::GpuMesh* GlRenderBackend::Upload(const Mesh& mesh) {
    if (mesh.vertexCount() == 0) return nullptr;
    auto [it, fresh] = meshes_.try_emplace(mesh.id());
    GpuMesh& g = it->second;
    if (fresh) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The vertex array remembers this index buffer along with the attribute layout, so drawing
        // later needs only the vertex array bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = sizeof(PackedVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PackedVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PackedVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PackedVertex, uv));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(PackedVertex, color));
        // The token lets ReleaseDead see that the mesh is gone without keeping it alive.
        g.alive = mesh.lifetimeToken();
    }
    if (g.version == mesh.version()) return &g;

    // Missing attributes get neutral values so one vertex layout serves every mesh.
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    const std::size_t n = pos.size();
    vertexScratch_.resize(n * sizeof(PackedVertex));
    auto* out = reinterpret_cast<PackedVertex*>(vertexScratch_.data());
    for (std::size_t i = 0; i < n; ++i) {
        PackedVertex& v = out[i];
        std::memcpy(v.position, &pos[i], sizeof v.position);
        // An attribute array counts only when it has exactly one entry per vertex. One of any
        // other length is ignored as a whole, so it is not read past its end.
        glm::vec3 nn = nrm.size() == n ? nrm[i] : glm::vec3(0.f, 1.f, 0.f);
        std::memcpy(v.normal, &nn, sizeof v.normal);
        glm::vec2 tc = uv.size() == n ? uv[i] : glm::vec2(0.f);
        std::memcpy(v.uv, &tc, sizeof v.uv);
        glm::u8vec4 c = col.size() == n ? Texture::ToBytes(col[i]) : glm::u8vec4(255);
        std::memcpy(v.color, &c, sizeof v.color);
    }
    indexScratch_.clear();
    g.firstIndex.clear();
    g.indexCount.clear();
    // The submeshes' indices go one after another into a single buffer. Two submeshes with 6 and 3
    // indices give firstIndex 0, 6 and indexCount 6, 3.
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        g.firstIndex.push_back(static_cast<std::uint32_t>(indexScratch_.size()));
        g.indexCount.push_back(static_cast<std::uint32_t>(tri.size()));
        indexScratch_.insert(indexScratch_.end(), tri.begin(), tri.end());
    }
    // The index buffer binding is part of the vertex array, so this must be bound before the index
    // upload below, or the data would go to another mesh's buffer. The vertex buffer binding is
    // not, and is set separately.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size()), vertexScratch_.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
                 indexScratch_.data(), GL_DYNAMIC_DRAW);
    g.version = mesh.version();
    return &g;
}

// Returns the GL name of a texture, uploading its pixels if they changed, or 0 when it has none.
// On success the texture is left bound to the active unit.
unsigned GlRenderBackend::Upload(const Texture& texture) {
    const Image& img = texture.image();
    const Texture::AlphaPixels& alpha = texture.alpha();
    if (texture.isAlpha() ? alpha.data.empty() : img.empty()) return 0;
    auto [it, fresh] = textures_.try_emplace(texture.id());
    GpuTexture& g = it->second;
    if (fresh) {
        glGenTextures(1, &g.id);
        g.alive = texture.lifetimeToken();
    }
    // Bound before the version check, so that an unchanged texture is bound too: DrawItem samples
    // whatever this leaves bound.
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (g.version == texture.version()) return g.id;
    const bool mipmaps = texture.filter() == Texture::Filter::Bilinear;
    const bool smooth = texture.filter() != Texture::Filter::Point;
    // Set before the pixels, so that the driver allocates the storage of the whole chain at once
    // when mipmaps are wanted (it reads a plain filter as "this level only").
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture.wrap() == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Rows are packed without gaps. With GL's default alignment of 4, a coverage row 5 bytes wide
    // would be read as taking 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Image rows are bottom-up, which is where GL puts t = 0.
    if (texture.isAlpha() && GlContextIsEs()) {
        // WebGL 2 has no texture swizzle: the coverage goes into the alpha of white texels.
        std::vector<unsigned char> rgba(alpha.data.size() * 4, 255);
        for (std::size_t i = 0; i < alpha.data.size(); ++i) rgba[i * 4 + 3] = alpha.data[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, alpha.width, alpha.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
    } else if (texture.isAlpha()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, alpha.width, alpha.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     alpha.data.data());
#ifdef GL_TEXTURE_SWIZZLE_RGBA
        // Sampling gives (1, 1, 1, coverage), the same result as the white texels of the branch
        // above, so the shaders need not tell the two apart.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.data().data());
    }
    if (mipmaps && !texture.isAlpha() && IsPowerOfTwo(img.width()) && IsPowerOfTwo(img.height())) {
        // Made here rather than by glGenerateMipmap: on Mesa's software rasteriser that compiles
        // blit shaders on first use, the longest single step of the first frame. Other sizes
        // filter with weights other than halves, and are left to the driver.
        std::vector<std::uint8_t> levels[2];
        const std::uint8_t* level = img.data().data();
        // Runs down to 1×1, halving each side but not below 1: 8×2 gives 4×1, 2×1 and 1×1. The
        // chain has to be complete for the mipmap filter to work.
        for (int w = img.width(), h = img.height(), i = 1; w > 1 || h > 1; ++i) {
            // Two buffers take turns because each level is made from the one before: level 2 is
            // written to levels[0] while levels[1], holding level 1, is read.
            std::vector<std::uint8_t>& next = levels[i % 2];
            NextMipLevel(level, w, h, next);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            level = next.data();
        }
    } else if (mipmaps) {
        // Reached by coverage textures and by images with a side that is not a power of two.
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    g.version = texture.version();
    return g.id;
}

// Frees the GPU copies whose source object no longer exists. It needs the context current, which
// Render sees to before calling it. Erasing returns the next entry, so the iterator advances only
// in the other branch.
void GlRenderBackend::ReleaseDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.alive.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = uiLists_.begin(); it != uiLists_.end();) {
        if (it->second.alive.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = uiLists_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.alive.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderBackend::DrawItem(const RenderFrame::Item& item) {
    const Material& m = *item.material;
    const GpuMesh* g = Upload(*item.mesh);
    // An empty mesh or a submesh number out of range draws nothing.
    if (!g || item.submesh < 0 || item.submesh >= static_cast<int>(g->indexCount.size())) return;
    const std::uint32_t count = g->indexCount[static_cast<std::size_t>(item.submesh)];
    if (count == 0) return;

    int flags = 0;
    if (m.lit) flags |= kLit;
    if (m.vertexColors) flags |= kVertexColors;
    // A texture without pixels uploads as 0, and the item is then drawn with the untextured
    // variant. The upload also binds the texture for the draw call below.
    const bool textured = m.texture && Upload(*m.texture);
    UseVariant((textured ? 2 : 0) + (m.doubleSided ? 1 : 0));
    const Variant& v = variants_[currentVariant_];

    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    // A mirroring model matrix (negative scale) turns clockwise faces anticlockwise on screen.
    const glm::mat3 linear(item.model);
    // The determinant is negative for an odd number of mirrored axes: scale (-1, 1, 1) gives -1
    // and flips, while (-1, -1, 1) gives +1 and does not.
    const bool flipped = glm::determinant(linear) < 0.f;
    if (flipped != frontFaceFlipped_) {
        glFrontFace(flipped ? GL_CCW : GL_CW);
        frontFaceFlipped_ = flipped;
    }
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
    // a normal's x is halved where the surface is stretched.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    glUniformMatrix4fv(v.model, 1, GL_FALSE, &item.model[0][0]);
    glUniformMatrix3fv(v.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
    glUniform4f(v.texST, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
    glUniform4f(v.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1i(v.flags, flags);
    glBindVertexArray(g->vao);
    // The last argument is a byte offset into the index buffer: a first index of 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(g->firstIndex[static_cast<std::size_t>(item.submesh)]) *
                                           sizeof(std::uint32_t)));
}

// Makes a mesh program current and gives it the frame's camera and light. Render must have set
// those members before the first item is drawn.
void GlRenderBackend::UseVariant(int index) {
    Variant& v = variants_[index];
    if (currentVariant_ != index) {
        v.program.Use();
        currentVariant_ = index;
    }
    // Uniform values stay with their program, so the frame-wide ones are sent once per variant and
    // frame, and only for variants that are used.
    if (v.frameSet == frameCount_) return;
    glUniformMatrix4fv(v.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
    glUniform3fv(v.lightDir, 1, &toLight_[0]);
    glUniform3fv(v.lightColor, 1, &lightColor_[0]);
    glUniform3fv(v.ambient, 1, &ambient_[0]);
    glUniform1i(v.tex, 0);
    v.frameSet = frameCount_;
}

void GlRenderBackend::DrawSky(const RenderFrame& frame) {
    // The world direction through a point of the screen is affine in its NDC coordinates (the
    // view rotation applied to a far-plane point), so the horizon, where its y is 0, is a
    // straight line: clip the screen rectangle to the side above it and draw only that.
    glm::mat4 rotationOnly = frame.view;
    // Without the camera's position the sky depends on where the camera looks, not on where it
    // stands.
    rotationOnly[3] = glm::vec4(0.f, 0.f, 0.f, 1.f);
    const glm::mat4 toWorld = glm::inverse(frame.projection * rotationOnly);
    auto direction = [&](const glm::vec2& ndc) {
        glm::vec4 p = toWorld * glm::vec4(ndc, 1.f, 1.f);
        return glm::vec3(p) / p.w;
    };
    const glm::vec2 corners[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    // Cutting a rectangle with one straight line leaves at most five corners, so six places are
    // enough.
    float poly[6 * 5];
    int n = 0;
    auto emit = [&](const glm::vec2& ndc, const glm::vec3& dir) {
        float* v = &poly[n++ * 5];
        v[0] = ndc.x;
        v[1] = ndc.y;
        v[2] = dir.x;
        v[3] = dir.y;
        v[4] = dir.z;
    };
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        const glm::vec3 da = direction(a), db = direction(b);
        // Walks the edges, keeping corners above the horizon and adding a point wherever an edge
        // crosses it. The points come out in order around the shape.
        if (da.y > 0.f) emit(a, da);
        if ((da.y > 0.f) != (db.y > 0.f)) {
            // The share of the edge at which y reaches 0: from 1 to -3 it is 0.25. One end is
            // above 0 and the other is not, so the divisor cannot be 0.
            const float t = da.y / (da.y - db.y);
            emit(a + (b - a) * t, da + (db - da) * t);
        }
    }
    if (n < 3) return;  // looking below the horizon everywhere: the clear colour is the sky
    skyProgram_.Use();
    glUniform4fv(skyTop_, 1, &frame.skyTop[0]);
    glUniform4fv(skyBottom_, 1, &frame.skyBottom[0]);
    glUniform1f(skyFullAt_, 0.5f);
    // The corners run anticlockwise, which counts as back-facing under the clockwise rule set in
    // Render, so culling could drop the sky.
    glDisable(GL_CULL_FACE);
    // The depth buffer stays as the opaque items left it, for the transparent items that follow.
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 5 * sizeof(float)), poly, GL_STREAM_DRAW);
    // A fan fills the shape correctly because a rectangle cut by a line is still convex.
    glDrawArrays(GL_TRIANGLE_FAN, 0, n);
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::Render(const RenderFrame& frame) {
    window_.MakeCurrent();
    lastSize_ = window_.drawableSize();
    // Expired copies are looked for on every 60th frame only, so they can linger for up to that
    // long.
    if (++frameCount_ % 60 == 0) ReleaseDead();

    glViewport(0, 0, lastSize_.x, lastSize_.y);
    // The depth mask also applies to glClear, so writing must be on before the depth buffer is
    // cleared.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // front faces are clockwise on screen, as the engine's meshes wind them
    frontFaceFlipped_ = false;
    glCullFace(GL_BACK);
    GLbitfield clearBits = frame.clearDepth ? GL_DEPTH_BUFFER_BIT : 0;
    if (frame.background != RenderFrame::Background::Keep) {
        // DrawSky covers only the part above the horizon, so the clear supplies the bottom colour
        // for the rest.
        const glm::vec4 c = frame.background == RenderFrame::Background::SkyGradient ? frame.skyBottom : frame.clearColor;
        glClearColor(c.r, c.g, c.b, 1.f);
        clearBits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearBits) glClear(clearBits);

    viewProj_ = frame.projection * frame.view;
    opaque_.clear();
    transparent_.clear();
    for (const auto& item : frame.items) {
        // Items without a mesh or material stop here, so the sorting and DrawItem can dereference
        // both. The lists hold pointers into frame.items, which must not change during this call.
        if (!item.mesh || !item.material) continue;
        if (OutsideView(viewProj_ * item.model, item.mesh->bounds())) continue;
        (item.material->transparent ? transparent_ : opaque_).push_back(&item);
    }
    // One slot per item of the frame, found by the item's position in it. Slots of culled items
    // keep old values, but nothing reads them.
    depthKeys_.resize(frame.items.size());
    auto keyOf = [&](const RenderFrame::Item* item) -> float& {
        return depthKeys_[static_cast<std::size_t>(item - frame.items.data())];
    };
    for (const auto* list : {&opaque_, &transparent_}) {
        for (const RenderFrame::Item* t : *list) {
            const glm::vec3 c = glm::vec3(t->model * glm::vec4(t->mesh->bounds().center, 1.f));
            // The squared distance sorts in the same order as the distance and saves a square
            // root.
            keyOf(t) = glm::dot(c - frame.cameraPosition, c - frame.cameraPosition);
        }
    }
    // Opaque geometry near to far within each order, so that the depth test turns away what lies
    // behind before it is shaded (a software rasteriser pays for every shaded pixel).
    std::stable_sort(opaque_.begin(), opaque_.end(), [&](const RenderFrame::Item* a, const RenderFrame::Item* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return keyOf(a) < keyOf(b);
    });
    std::stable_sort(transparent_.begin(), transparent_.end(), [&](const RenderFrame::Item* a, const RenderFrame::Item* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // Far to near, since blending needs what lies behind to be in the picture already. Items
        // at equal distance keep the frame's order, so they do not swap places between frames.
        return keyOf(a) > keyOf(b);
    });

    lightColor_ = frame.lightColor * std::max(0.f, frame.lightIntensity);
    const float len = glm::length(frame.lightDirection);
    // Points from the surface towards the light, at length 1. A direction too short to normalise
    // is replaced by light from straight above.
    toLight_ = len > 1e-6f ? -frame.lightDirection / len : glm::vec3(0.f, 1.f, 0.f);
    ambient_ = frame.ambient;
    // No variant counts as current, as RenderUI or an earlier sky may have left another program in
    // use.
    currentVariant_ = -1;
    glActiveTexture(GL_TEXTURE0);
    for (const RenderFrame::Item* item : opaque_) DrawItem(*item);

    // Drawn after the opaque items and before the transparent ones, which have to blend over it.
    if (frame.background == RenderFrame::Background::SkyGradient) {
        DrawSky(frame);
        // DrawSky switched programs, so the next item must select its own again.
        currentVariant_ = -1;
    }

    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        // Alpha uses a factor of ONE so that coverage adds up: 0.5 over an opaque pixel gives 0.5
        // + 1 × 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are still hidden by opaque ones, but do not hide each other.
        glDepthMask(GL_FALSE);
        for (const RenderFrame::Item* item : transparent_) DrawItem(*item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

void GlRenderBackend::RenderUI(const UIDrawList& list) {
    if (list.commands.empty() || list.indices.empty()) return;
    window_.MakeCurrent();
    const glm::ivec2 size = window_.drawableSize();
    auto [it, fresh] = uiLists_.try_emplace(list.id);
    GpuUIList& g = it->second;
    if (fresh) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = sizeof(UIVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UIVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UIVertex, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(UIVertex, color));
        g.alive = list.lifetime;
    }
    glBindVertexArray(g.vao);
    // A new entry has empty buffers, so it is filled whatever its version says.
    if (fresh || g.version != list.version) {
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)),
                     list.vertices.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                     list.indices.data(), GL_DYNAMIC_DRAW);
        g.version = list.version;
    }
    glViewport(0, 0, size.x, size.y);
    // The UI has no depth: commands cover each other in list order.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    // Tracked locally, apart from currentVariant_, which belongs to the mesh programs and is reset
    // by the next Render.
    int current = -1;
    for (const UIDrawList::Command& c : list.commands) {
        if (c.indexCount == 0) continue;
        const int variant = c.material.shader == UIMaterial::Shader::Sdf ? 1 : 0;
        const UIVariant& u = uiVariants_[variant];
        if (variant != current) {
            u.program.Use();
            glUniform2f(u.screen, static_cast<float>(size.x), static_cast<float>(size.y));
            glUniform1i(u.tex, 0);
            current = variant;
        }
        const unsigned tex = c.material.texture ? Upload(*c.material.texture) : 0;
        // Bound for every command, or an untextured one would sample the texture of the command
        // before it.
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture_);
        // These values persist in the program, so each distance-field command sets them all;
        // otherwise it would inherit the previous one's outline and shadow.
        if (variant == 1) {
            const UISdfStyle& s = c.material.sdf;
            glUniform4fv(u.outlineColor, 1, &s.outlineColor[0]);
            glUniform1f(u.outlineWidth, s.outlineWidth);
            glUniform4fv(u.shadowColor, 1, &s.shadowColor[0]);
            glUniform2fv(u.shadowOffset, 1, &s.shadowOffset[0]);
            glUniform1f(u.shadowSoftness, s.shadowSoftness);
            glUniform1i(u.shadow, s.hasShadow ? 1 : 0);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
    }
    // Puts back the depth and blend state that RenderUI changed.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Copies the back buffer into an image. Call it before Present, as a swap leaves the back buffer's
// contents undefined.
bool GlRenderBackend::ReadPixels(Image& out) {
    window_.MakeCurrent();
    // The size of the last rendered frame is preferred, because the window may have been resized
    // since.
    const glm::ivec2 size = lastSize_.x > 0 ? lastSize_ : window_.drawableSize();
    out = Image(size.x, size.y);
    // Clears errors left by earlier calls, so that the check below reports on this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.data().data());
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("Render: cannot read the frame's pixels");
        // The caller gets an empty image on failure rather than one with unset pixels.
        out = Image();
        return false;
    }
    // The screen is opaque whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < out.data().size(); i += 4) out.data()[i] = 255;
    return true;
}

void GlRenderBackend::Present() { window_.SwapBuffers(); }

}  // namespace lapline
