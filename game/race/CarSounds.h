#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/audio/SFX.h"

namespace lapline {

class AudioSource;
class CarDriver;

// The sound of one car: an engine loop whose pitch and level climb with the car's speed, tyres
// squealing as it turns hard, and a rush of air when a boost starts. Silent once wrecked.
class CarSounds : public Behaviour {
    LAPLINE_COMPONENT(CarSounds, Behaviour)
public:
    // Authored.
    Ref<CarDriver> driver;
    Ref<AudioSource> engineSource;  // a looping clip
    Ref<AudioSource> skidSource;    // a looping clip, held silent until the tyres squeal
    SFX boostSfx;
    float idlePitch = 0.6f;     // at a standstill
    float topPitch = 1.5f;      // at topSpeed and beyond
    float topSpeed = 47.f;      // units per second
    float idleVolume = 0.12f;
    float topVolume = 0.3f;
    float skidTurnRate = 100.f;    // degrees per second where the squeal starts...
    float fullSkidTurnRate = 250.f;  // ...and where it is loudest
    float skidVolume = 0.5f;
    float skidFadePerSecond = 4.f;   // how fast the squeal comes and goes

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

    // Run time: the turn rate last measured (degrees per second of game time).
    float turnRate = 0.f;

private:
    // The last heading on the ground, compared with the next frame's: its length and direction.
    float lastForwardLength = 0.f;
    glm::vec3 lastForwardUnit{0.f};
    bool boostedLastFrame = false;
};

}  // namespace lapline
