#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"
#include "engine/render/UIDrawList.h"

namespace lapline::ui {

// The geometry a Graphic emits: vertices in its rectangle's local space (canvas units, pivot at
// the origin), triangles by index, and runs of triangles that share a material. A graphic that
// needs more than one texture or shader (glyphs on two atlas pages, a shadow pass) starts a new
// run with SetMaterial; runs with equal materials next to each other merge.
class UIMesh {
public:
    struct Run {
        UIMaterial material;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    // Empties the mesh and keeps its capacity (rebuilding allocates nothing once it has grown).
    // The shape built before (vertex count, triangles, runs) is kept aside for SameShapeAsBefore.
    void Clear();
    // True when the mesh built since the last Clear has the vertex count, triangles and runs of
    // the one before it: only vertex contents (positions, uvs, colours) can differ, so a batch that
    // holds it can take the new vertices in place.
    bool SameShapeAsBefore() const;
    // Room for this many vertices and indices without growing (the storage of the previous
    // build's shape included).
    void Reserve(std::size_t vertexCount, std::size_t indexCount);
    std::size_t vertexCapacity() const { return vertices_.capacity(); }
    // Triangles added from now on use `material`.
    void SetMaterial(const UIMaterial& material);

    std::uint32_t AddVertex(const glm::vec2& position, const glm::vec2& uv, const Color& color);
    std::uint32_t AddVertex(const glm::vec2& position, const glm::vec2& uv, glm::u8vec4 color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A quad from min to max with uvs from uvMin to uvMax (counter-clockwise from bottom-left).
    void AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                 const Color& color);
    void AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                 glm::u8vec4 color);

    std::vector<UIVertex>& vertices() { return vertices_; }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::span<const Run> runs() const { return {runs_.data(), usedRuns_}; }
    bool empty() const { return indices_.empty(); }

    static glm::u8vec4 ToBytes(const Color& c);

private:
    void ExtendRun(std::uint32_t added);
    std::vector<UIVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Run> runs_;
    UIMaterial current_;
    std::size_t usedRuns_ = 0;  // runs_ entries in use (the rest keep their storage)
    // The previous build's shape (swapped out by Clear, so both keep their storage).
    std::vector<std::uint32_t> previousIndices_;
    std::vector<Run> previousRuns_;
    std::size_t previousUsedRuns_ = 0;
    std::size_t previousVertexCount_ = 0;
    bool hasPrevious_ = false;
};

}  // namespace lapline::ui
