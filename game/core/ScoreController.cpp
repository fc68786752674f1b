#include "game/core/ScoreController.h"

#include "engine/assets/ComponentRegistry.h"

namespace lapline {

void ScoreController::IncScore(std::int64_t inc, Transform* obj, ScoreType type) {
    score += inc;
    onScore.Invoke(static_cast<int>(static_cast<std::uint32_t>(inc)), obj, type);
}

LAPLINE_REGISTER_COMPONENT(ScoreController)

}  // namespace lapline
