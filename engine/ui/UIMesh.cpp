/*
 * Collects a graphic's vertices and triangle indices, and groups the indices into runs of one
 * material. Each build starts with Clear, which sets the last shape aside; SetMaterial and the Add
 * methods then fill the mesh, and SameShapeAsBefore compares the two. Indices and runs live in two
 * sets of storage that trade places on each Clear.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace lapline::ui {

glm::u8vec4 UIMesh::ToBytes(const Color& c) {
    // Clamped, then rounded to nearest: 0.5 gives 127.5 and so 128, and 1.2 gives 255.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void UIMesh::Clear() {
    // Only the count is needed of the old vertices, so it is taken before they are cleared.
    previousVertexCount_ = vertices_.size();
    vertices_.clear();
    indices_.swap(previousIndices_);
    indices_.clear();
    runs_.swap(previousRuns_);
    previousUsedRuns_ = usedRuns_;
    // The swapped-in runs are not erased; a count of zero marks them as free for ExtendRun to
    // overwrite.
    usedRuns_ = 0;
    current_ = UIMaterial{};
    hasPrevious_ = true;
}

void UIMesh::Reserve(std::size_t vertexCount, std::size_t indexCount) {
    vertices_.reserve(vertexCount);
    indices_.reserve(indexCount);
    previousIndices_.reserve(indexCount);
    // Runs swap with the previous build's on each Clear: both get room for a few.
    constexpr std::size_t kRuns = 4;
    runs_.reserve(std::max(runs_.size(), kRuns));
    previousRuns_.reserve(std::max(previousRuns_.size(), kRuns));
}

bool UIMesh::SameShapeAsBefore() const {
    if (!hasPrevious_ || vertices_.size() != previousVertexCount_ || usedRuns_ != previousUsedRuns_ ||
        indices_ != previousIndices_)
        return false;
    // Entries past usedRuns_ are leftovers of older builds and must not be compared.
    for (std::size_t r = 0; r < usedRuns_; ++r) {
        const Run& a = runs_[r];
        const Run& b = previousRuns_[r];
        if (a.firstIndex != b.firstIndex || a.indexCount != b.indexCount || !(a.material == b.material)) return false;
    }
    return true;
}

// No run starts until triangles arrive, so a material set and then replaced leaves no empty run.
void UIMesh::SetMaterial(const UIMaterial& material) { current_ = material; }

std::uint32_t UIMesh::AddVertex(const glm::vec2& position, const glm::vec2& uv, glm::u8vec4 color) {
    vertices_.push_back({position, uv, color});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

std::uint32_t UIMesh::AddVertex(const glm::vec2& position, const glm::vec2& uv, const Color& color) {
    return AddVertex(position, uv, ToBytes(color));
}

void UIMesh::ExtendRun(std::uint32_t added) {
    // Only the last run is looked at: materials A, B, A give three runs, which keeps the drawing
    // order.
    if (usedRuns_ > 0 && runs_[usedRuns_ - 1].material == current_) {
        runs_[usedRuns_ - 1].indexCount += added;
        return;
    }
    // The indices must already be appended when this is called: with 12 in the list and 6 of them
    // added, the run starts at 6.
    const auto first = static_cast<std::uint32_t>(indices_.size() - added);
    if (usedRuns_ < runs_.size()) {
        Run& run = runs_[usedRuns_];
        run.material = current_;
        run.firstIndex = first;
        run.indexCount = added;
    }
    else runs_.push_back(Run{current_, first, added});
    ++usedRuns_;
}

void UIMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    ExtendRun(3);
}

void UIMesh::AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                     glm::u8vec4 color) {
    const std::uint32_t a = AddVertex(min, uvMin, color);
    AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    AddVertex(max, uvMax, color);
    AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    // The corners have consecutive indices: with a = 4 the triangles are 4, 5, 6 and 6, 7, 4,
    // sharing the diagonal from min to max.
    indices_.insert(indices_.end(), {a, a + 1, a + 2, a + 2, a + 3, a});
    ExtendRun(6);
}

void UIMesh::AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                     const Color& color) {
    AddQuad(min, max, uvMin, uvMax, ToBytes(color));
}

}  // namespace lapline::ui
