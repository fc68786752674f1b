/*
 * Places a panel in the world and hands its score to a counter for display.
 */
#include "toolkit/ui/UIBestScorePanel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIBestScorePanel);

void UIBestScorePanel::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("scoreCounter", scoreCounter);
}

// Without a counter the panel still moves; Init skips the counting animation.
void UIBestScorePanel::Setup(const glm::vec3& position, std::int32_t score) {
    transform()->SetPosition(position);
    if (UIIncrementableCounter* counter = scoreCounter.get()) counter->Init(score);
}

}  // namespace lapline
