#pragma once
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/RacerDef.h"
#include "game/core/SingleLayer.h"

namespace lapline {

class Collider;
class FX;
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
class TrajectoryMeshGenerator;

// Moves one car with rigid-body physics. Its spline runner gives it a heading every frame; the
// car turns towards it at a limited rate and, every physics step, pushes its velocity towards it
// at the target speed with a limited steering force. The target speed depends on whether a short
// ray down finds the piste under the car. A boost (renewed by the player's finger or the car's
// AutoBoost) raises the speed limit and decays; tire marks, dust and boost particles follow the
// car's state. A crash swaps in the wreck, plays the crash effect and stops the car.
class CarDriver : public CoreBehaviour {
    LAPLINE_COMPONENT(CarDriver, CoreBehaviour)
public:
    // Authored.
    Ref<Rigidbody> rb;
    float steerMaxForce = 50.f;  // largest velocity correction per step, before the mass
    float mass = 1.f;            // steering mass without boost
    float massOnBoost = 1.f;     // steering mass at full boost
    float angleDotTireMarks = 0.5f;  // below this cosine between heading and velocity the tires mark
    Ref<TrailRenderer> tireMarksRoad;
    Ref<TrailRenderer> tireMarksOffRoad;
    std::vector<Ref<ParticleSystem>> fxOffRoad;  // dust while off the piste
    std::vector<Ref<ParticleSystem>> boostFx;    // while boosted
    SingleLayer pisteLayerMask;  // the physics layer of the piste's collider
    // The layer a stopped car's colliders move to (unset: they stay): the physics settings keep
    // it apart from the cars' own layer and from itself, else running cars would shove a finished car or a wreck
    // ahead of them down the road, jammed behind it. A running car jammed against another one
    // (pushing into each other, it has moved less than jamDistance in jamSeconds) takes the same
    // layer for passSeconds, long enough to get past, then is solid again.
    SingleLayer stoppedLayer;
    float jamSeconds = 1.f;
    float jamDistance = 6.f;
    float passSeconds = 1.5f;
    Ref<GameObject> carAlive;    // the intact model
    Ref<GameObject> carCrashed;  // the wreck
    Ref<FX> crashFx;

    // Speeds and turn rates of this car; the section gives every car the player's.
    RacerDef def;

    // Run time.
    glm::quat targetRotation{0.f, 0.f, 0.f, 0.f};   // look rotation of the last heading; kept, not read
    glm::quat currentRotation{0.f, 0.f, 0.f, 0.f};  // the rotation the car has reached
    glm::vec3 desiredDirection{0.f};
    bool isRunning = false;
    float currentSpeed = 0.f;
    float currentBoost = 0.f;
    float boostStartTime = 0.f;
    bool isOnPiste = true;
    bool boostLastFrame = false;
    float currentMass = 1000.f;

    // The heading to turn to (given by the spline runner every frame).
    void SetRotation(const glm::vec3& direction);
    // While running: the boost is renewed to the player's RacerDef.boostSpeed.
    void Boost();
    // Within 5 units of speed of a fresh boost.
    bool IsBoostedNow();
    // The car stops driving and coasts to a halt under higher drags, leaving its last mark.
    void Stop();
    // The wreck replaces the intact model, the crash effect plays, then Stop().
    void Crash();
    bool HasCrashed() const { return hasCrashed; }
    // A race starting again (after a revive) with a car that was stopped or wrecked: the intact
    // model comes back, the body gets its own drags again and the driver drives once more.
    // Nothing happens for a car that is still driving.
    void Restart();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    // The look rotation of desiredDirection.
    glm::quat LookRotationOfHeading() const;
    // The all-zero rotation of a car that has not turned yet stands for its own rotation.
    const glm::quat& ReachedRotation();
    // The ray down from just above the car finds the piste layer, on a piste triangle of the road.
    bool TestPiste();
    void ApplyRotation(const glm::quat& rotation);
    void ParkColliders(GameObject& holder);
    static void PlayAll(const std::vector<Ref<ParticleSystem>>& systems);
    static void StopAll(const std::vector<Ref<ParticleSystem>>& systems);
    static void SetEmitting(const Ref<TrailRenderer>& trail, bool emitting);

    bool hasCrashed = false;
    // The last heading given to SetRotation (NaN before: equal to nothing) and its look rotation.
    glm::vec3 headingDirection{std::numeric_limits<float>::quiet_NaN()};
    glm::quat headingRotation{1.f, 0.f, 0.f, 0.f};
    // What the piste ray hit last: the next one starts from that triangle of the road.
    RaycastHint pisteHint;
    Ref<Collider> pisteRoadOf;
    Ref<TrajectoryMeshGenerator> pisteRoad;
    // Moves the car's colliders to stoppedLayer (their own layers kept), and back.
    void Park();
    void Unpark();
    // The jam watch of a running car, once per physics step.
    void WatchForJam(const Rigidbody& body);

    // The colliders' own layers while the car is parked on stoppedLayer.
    std::vector<std::pair<Ref<GameObject>, int>> parkedLayers;
    // The last rotation written: the same write again, onto a car still turned so, is skipped.
    bool rotationApplied = false;
    glm::quat appliedRotation{1.f, 0.f, 0.f, 0.f};
    bool watching = false;        // a jam watch runs (the car drives)
    float watchedSince = 0.f;     // time of the watch's last sample
    glm::vec3 watchedFrom{0.f};   // the car's position then
    float passingUntil = -1.f;    // while driving through a car it was jammed against
    // The body's authored drags, taken before the first frame: a restart gives them back.
    float bodyDrag = 0.f;
    float bodyAngularDrag = 0.05f;
};

}  // namespace lapline
