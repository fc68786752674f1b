/*
 * Turns a CarDriver's state into two looping sounds and a one-shot. Start stores a first heading,
 * so that Update can measure a turn rate from one frame to the next. Update then combines that
 * rate with the body's speed to set the engine, the skid and the boost sound. A missing driver
 * counts as wrecked, which stops both loops.
 */
#include "game/race/CarSounds.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/CarDriver.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(CarSounds)

void CarSounds::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("driver", driver);
    v("engineSource", engineSource);
    v("skidSource", skidSource);
    v("boostSfx", boostSfx);
    v("idlePitch", idlePitch);
    v("topPitch", topPitch);
    v("topSpeed", topSpeed);
    v("idleVolume", idleVolume);
    v("topVolume", topVolume);
    v("skidTurnRate", skidTurnRate);
    v("fullSkidTurnRate", fullSkidTurnRate);
    v("skidVolume", skidVolume);
    v("skidFadePerSecond", skidFadePerSecond);
}

void CarSounds::Start() {
    const glm::vec3 forward = transform()->forward();
    lastForwardLength = glm::length(forward);
    if (lastForwardLength > 1e-4f) lastForwardUnit = glm::normalize(forward);
}

void CarSounds::Update() {
    const float dt = Time::deltaTime();
    // Each reference is looked up once: nothing here destroys what it names.
    const CarDriver* car = driver.get();
    const bool wrecked = !car || car->HasCrashed();
    // The heading's change over the frame, on the ground plane.
    if (dt > 0.f) {
        glm::vec3 forward = transform()->forward();
        forward.y = 0.f;
        const float length = glm::length(forward);
        const glm::vec3 unit = length > 1e-4f ? glm::normalize(forward) : glm::vec3(0.f);
        // Without a usable heading in both frames the previous turnRate stands, rather than a
        // false jump.
        if (length > 1e-4f && lastForwardLength > 1e-4f) {
            const float c = glm::dot(unit, lastForwardUnit);
            // Rounding can push the cosine past 1, where acos gives NaN. A turn of 3 degrees in
            // 0.02 s reads as 150 degrees per second.
            turnRate = std::acos(std::clamp(c, -1.f, 1.f)) * Mathf::kRad2Deg / dt;
        }
        lastForwardLength = length;
        lastForwardUnit = unit;
    }

    const Rigidbody* body = car ? car->rb.get() : nullptr;
    const float speed = body ? glm::length(body->velocity()) : 0.f;
    const float s = Mathf::InverseLerp(0.f, topSpeed, speed);
    if (AudioSource* engine = engineSource.get()) {
        if (wrecked) {
            if (engine->isPlaying()) engine->Stop();
        } else {
            if (!engine->isPlaying()) engine->Play();
            engine->pitch = Mathf::Lerp(idlePitch, topPitch, s);
            engine->volume = Mathf::Lerp(idleVolume, topVolume, s);
        }
    }
    if (AudioSource* skid = skidSource.get()) {
        const bool running = car && car->isRunning && !wrecked;
        // With the default settings, 175 degrees per second at half of topSpeed gives 0.5 * 0.5 *
        // 0.5 = 0.125.
        const float target = running ? skidVolume * Mathf::InverseLerp(skidTurnRate, fullSkidTurnRate, turnRate) * s : 0.f;
        // At 4 per second a full squeal of 0.5 takes 0.125 s to fade in; a zero dt holds the
        // level.
        skid->volume = Mathf::MoveTowards(skid->volume, target, skidFadePerSecond * std::max(dt, 0.f));
        if (wrecked && skid->isPlaying()) skid->Stop();
        else if (!wrecked && !skid->isPlaying()) skid->Play();
    }
    const bool boosted = car && !wrecked && car->boostLastFrame;
    // Only the rise from unboosted to boosted plays the sound, so a boost renewed before it fades
    // stays silent.
    if (boosted && !boostedLastFrame) boostSfx.Play(transform());
    boostedLastFrame = boosted;
}

}  // namespace lapline
