#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/ScoreType.h"

namespace lapline {

class Transform;

// (increment cut to 32 bits, where the score comes from, its kind)
using ScoreEvent = Event<int, Transform*, ScoreType>;

// The score of the current game; the core controller resets it at every warm-up.
class ScoreController : public CoreBehaviour {
    LAPLINE_COMPONENT(ScoreController, CoreBehaviour)
public:
    ScoreEvent onScore;

    std::int64_t Score() const { return score; }

    void Setup() { score = 0; }
    void Reset() { score = 0; }
    // The score grows by the whole of `inc`; listeners are told its low 32 bits.
    void IncScore(std::int64_t inc, Transform* obj, ScoreType type);

private:
    std::int64_t score = 0;
};

}  // namespace lapline
