#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/ui/UIIncrementableCounter.h"

namespace lapline {

// A panel showing a score at a world position (a marker of the best score along the road).
class UIBestScorePanel : public Behaviour {
    LAPLINE_COMPONENT(UIBestScorePanel, Behaviour)
public:
    Ref<UIIncrementableCounter> scoreCounter;  // authored

    // Moves the panel to `position` and shows `score` at once (no count, no trigger).
    void Setup(const glm::vec3& position, std::int32_t score);

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
