#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace lapline::ui {

glm::u8vec4 UIMesh::ToBytes(const Color& c) {
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void UIMesh::Clear() {
    vertices_.clear();
    indices_.clear();
    usedRuns_ = 0;
    current_ = UIMaterial{};
}

void UIMesh::SetMaterial(const UIMaterial& material) { current_ = material; }

std::uint32_t UIMesh::AddVertex(const glm::vec2& position, const glm::vec2& uv, glm::u8vec4 color) {
    vertices_.push_back({position, uv, color});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

std::uint32_t UIMesh::AddVertex(const glm::vec2& position, const glm::vec2& uv, const Color& color) {
    return AddVertex(position, uv, ToBytes(color));
}

void UIMesh::ExtendRun(std::uint32_t added) {
    if (usedRuns_ > 0 && runs_[usedRuns_ - 1].material == current_) {
        runs_[usedRuns_ - 1].indexCount += added;
        return;
    }
    const auto first = static_cast<std::uint32_t>(indices_.size() - added);
    if (usedRuns_ < runs_.size()) runs_[usedRuns_] = Run{current_, first, added};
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
    indices_.insert(indices_.end(), {a, a + 1, a + 2, a + 2, a + 3, a});
    ExtendRun(6);
}

void UIMesh::AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                     const Color& color) {
    AddQuad(min, max, uvMin, uvMax, ToBytes(color));
}

}  // namespace lapline::ui
