#pragma once
#include <glm/vec2.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"

namespace lapline {

// Driving parameters of a car (read by CarDriver). speed is (off the piste, on the piste).
struct RacerDef {
    glm::vec2 speed{35.f, 35.f};
    float acceleration = 40.f;
    float decceleration = 20.f;
    float boostSpeed = 12.f;
    float boostAcceleration = 100.f;
    float maxRotationSpeedMaxBoost = 180.f;  // degrees per second at full boost
    float boostLosePerSecond = 8.f;
    float maxRotationSpeed = 360.f;  // degrees per second without boost
    // Blend from the boosted to the normal turn rate as the boost decays, over [0, 1].
    AnimationCurve rotationSpeedAfterBoost;

    void Fields(FieldVisitor& v) {
        v("speed", speed);
        v("acceleration", acceleration);
        v("decceleration", decceleration);
        v("boostSpeed", boostSpeed);
        v("boostAcceleration", boostAcceleration);
        v("maxRotationSpeedMaxBoost", maxRotationSpeedMaxBoost);
        v("boostLosePerSecond", boostLosePerSecond);
        v("maxRotationSpeed", maxRotationSpeed);
        v("rotationSpeedAfterBoost", rotationSpeedAfterBoost);
    }
};

}  // namespace lapline
