#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// Chaikin's corner cutting over point lists: open shapes keep their ends, closed shapes wrap
// around and end on the point they start with.
class Chaikin {
public:
    struct Def {
        float ratio = 0.1f;  // where each segment is cut, from either end; above 0.5 is mirrored
        int iterations = 5;

        void Fields(FieldVisitor& v) {
            v.Ranged("ratio", ratio, 0.f, 1.f);
            // Each pass doubles the points: more than a few passes only costs memory.
            v.Ranged("iterations", iterations, 0, 8);
        }
    };

    static std::vector<glm::vec3> Open(const std::vector<glm::vec3>& input, const Def& def);
    static std::vector<glm::vec3> Closed(const std::vector<glm::vec3>& input, const Def& def);

private:
    static std::vector<glm::vec3> chaikin(const std::vector<glm::vec3>& shape, float ratio,
                                          int iterations, bool close);
    static std::vector<glm::vec3> Pass(const std::vector<glm::vec3>& shape, float ratio, bool close);
};

}  // namespace lapline
