#include "game/track/Chaikin.h"

namespace lapline {

std::vector<glm::vec3> Chaikin::Open(const std::vector<glm::vec3>& input, const Def& def) {
    return chaikin(input, def.ratio, def.iterations, false);
}

std::vector<glm::vec3> Chaikin::Closed(const std::vector<glm::vec3>& input, const Def& def) {
    return chaikin(input, def.ratio, def.iterations, true);
}

std::vector<glm::vec3> Chaikin::chaikin(const std::vector<glm::vec3>& shape, float ratio,
                                        int iterations, bool close) {
    if (ratio > 0.5f) ratio = 1.f - ratio;
    std::vector<glm::vec3> result = shape;
    for (int pass = 0; pass < iterations; ++pass) result = Pass(result, ratio, close);
    return result;
}

std::vector<glm::vec3> Chaikin::Pass(const std::vector<glm::vec3>& shape, float ratio, bool close) {
    const std::size_t n = shape.size();
    // An open shape of one point has no segment to cut; it stays that point instead of vanishing.
    if (n == 0 || (!close && n == 1)) return shape;

    std::vector<glm::vec3> out;
    out.reserve(2 * n + 1);
    const std::size_t segments = close ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const glm::vec3& a = shape[i];
        const glm::vec3& b = shape[(i + 1) % n];
        const glm::vec3 q = a + ratio * (b - a);
        const glm::vec3 r = b + ratio * (a - b);
        if (!close && i == 0) {
            // Also the last segment of a two-point shape; its end point is not kept.
            out.push_back(a);
            out.push_back(r);
        } else if (!close && i == n - 2) {
            out.push_back(q);
            out.push_back(r);
            out.push_back(b);
        } else {
            out.push_back(q);
            out.push_back(r);
        }
    }
    if (close) out.push_back(out.front());
    return out;
}

}  // namespace lapline
