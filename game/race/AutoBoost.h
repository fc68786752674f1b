#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class SplineRunner;

// The computer cars' boost: whenever the car is already heading straight at its target point it
// boosts, in phases of a drawn length separated by drawn pauses. A phase length of (0, 0) gives
// one-frame boosts. The draws use the engine's global random source, not the level's seed.
class AutoBoost : public Behaviour {
    LAPLINE_COMPONENT(AutoBoost, Behaviour)
public:
    // Authored.
    Ref<SplineRunner> s;                        // the car's runner; its driver is boosted
    float dotValueMinToBoost = 0.5f;            // minimum cosine between velocity and target direction
    glm::vec2 minMax_MaxTimeBoost{0.f, 0.f};    // length of one boost phase, seconds
    glm::vec2 minMax_MinTimeNoBoost{0.1f, 0.2f};  // pause after a phase, seconds

    // Run time.
    float timeCanEnterBoost = 0.f;
    float timeMustLeaveBoost = 0.f;
    bool wasBoost = false;

    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    // A value drawn in [range.x, range.y] when range.y > 0, otherwise -1.
    static float Draw(const glm::vec2& range);
};

}  // namespace lapline
