#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/RacerDef.h"
#include "game/core/SingleLayer.h"

namespace lapline {

// Moves one car. Its spline runner gives it a heading every frame; the player (or the car's own
// automatic boost) renews its boost. The section switches it on at the race start.
class CarDriver : public CoreBehaviour {
    LAPLINE_COMPONENT(CarDriver, CoreBehaviour)
public:
    // Authored.
    float steerMaxForce = 50.f;
    float mass = 1.f;
    float massOnBoost = 1.f;
    float angleDotTireMarks = 0.5f;
    SingleLayer pisteLayerMask;
    Ref<GameObject> carAlive;    // the intact model
    Ref<GameObject> carCrashed;  // the wreck

    // Speeds and turn rates of this car; the section gives every car the player's.
    RacerDef def;

    // Run time.
    bool isRunning = false;
    float currentSpeed = 0.f;
    float currentBoost = 0.f;
    float boostStartTime = 0.f;
    float currentMass = 1000.f;

    // While running: the boost is renewed to the player's RacerDef.boostSpeed.
    void Boost();
    // Within 5 units of speed of a fresh boost.
    bool IsBoostedNow();
    // The car stops driving: its per-frame and per-step work ends.
    void Stop();
    // The wreck replaces the intact model, then Stop().
    void Crash();

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
