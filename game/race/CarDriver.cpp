#include "game/race/CarDriver.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/QuaternionMath.h"
#include "engine/math/Vector3Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/CoreDef.h"
#include "game/track/TrajectoryMeshGenerator.h"
#include "toolkit/fx/FX.h"

namespace lapline {
namespace {
constexpr float kPisteRayLift = 2.f;      // the ray starts this far above the car
constexpr float kPisteRayLength = 5.f;    // and looks this far down
constexpr float kBoostedMargin = 5.f;     // a boost within this much of a fresh one reads as boosted
constexpr float kStoppedDrag = 2.2f;      // a stopped car coasts to a halt under these drags
constexpr float kStoppedAngularDrag = 2.f;

bool IsZero(const glm::quat& q) { return q.w == 0.f && q.x == 0.f && q.y == 0.f && q.z == 0.f; }
}  // namespace

void CarDriver::SetRotation(const glm::vec3& direction) {
    desiredDirection = direction;
    targetRotation = QuaternionMath::LookRotation(direction);
    headingDirection = direction;
    headingRotation = targetRotation;
}

void CarDriver::Boost() {
    if (!isRunning) return;
    const lapline::CoreDef* core = CoreDef();
    if (!core) return;
    currentBoost = core->player.racerDef.boostSpeed;
    boostStartTime = Time::time();
}

bool CarDriver::IsBoostedNow() {
    const lapline::CoreDef* core = CoreDef();
    if (!core) return false;
    return currentBoost > core->player.racerDef.boostSpeed - kBoostedMargin;
}

void CarDriver::Start() {
    parkedLayers.reserve(8);  // room for the car's collider holders before it ever stops
    if (rb) {
        bodyDrag = rb->drag;
        bodyAngularDrag = rb->angularDrag;
    }
    if (carAlive) carAlive->SetActive(true);
    if (carCrashed) carCrashed->SetActive(false);
    SetEmitting(tireMarksRoad, false);
    SetEmitting(tireMarksOffRoad, false);
}

void CarDriver::Update() {
    if (!isRunning) return;
    const lapline::CoreDef* core = CoreDef();
    if (!core) return;
    const float dt = Time::deltaTime();
    const float b = Mathf::InverseLerp(0.f, def.boostSpeed, currentBoost);
    // The curve decides how fast the turn rate recovers as the boost fades.
    const float turnRate = Mathf::Lerp(def.maxRotationSpeedMaxBoost, def.maxRotationSpeed,
                                       def.rotationSpeedAfterBoost.Evaluate(1.f - b));
    const glm::quat& reached = ReachedRotation();
    // No heading yet (or the car sits on its target): keep the rotation rather than face +z.
    if (Vector3Math::SqrMagnitude(desiredDirection) > Vector3Math::kEpsilon * Vector3Math::kEpsilon)
        currentRotation = QuaternionMath::RotateTowards(reached, LookRotationOfHeading(), turnRate * dt);
    ApplyRotation(currentRotation);
    if (currentBoost > 0.f)
        currentBoost = Mathf::MoveTowards(currentBoost, 0.f, core->player.racerDef.boostLosePerSecond * dt);
    currentMass = Mathf::Lerp(mass, massOnBoost, Mathf::InverseLerp(0.f, def.boostSpeed, currentBoost));
    const Rigidbody* body = rb.get();
    currentSpeed = body ? glm::length(body->velocity()) : 0.f;
}

void CarDriver::FixedUpdate() {
    // The body is looked up once: nothing in the step destroys it.
    Rigidbody* body = rb.get();
    if (!body) return;
    if (!isRunning) {
        body->SetVelocity(glm::vec3(0.f));
        currentBoost = 0.f;
        return;
    }
    WatchForJam(*body);
    const bool onPiste = TestPiste();
    float v = onPiste ? def.speed.y : def.speed.x;
    const float a = v < currentSpeed ? def.decceleration : def.acceleration;
    if (currentBoost > 0.f) v += def.boostAcceleration;
    const float d = std::max(a + v, 0.f);
    ApplyRotation(ReachedRotation());

    const glm::vec3 u = body->velocity();
    const glm::vec3 heading = Vector3Math::Normalize(desiredDirection);
    const glm::vec3 w = heading * d;
    const glm::vec3 steering = Vector3Math::ClampMagnitude(w - u, steerMaxForce) / currentMass;
    body->SetVelocity(Vector3Math::ClampMagnitude(u + steering, def.speed.y + currentBoost));

    const bool boosted = IsBoostedNow();
    if (boosted != boostLastFrame) boosted ? PlayAll(boostFx) : StopAll(boostFx);
    if (onPiste != isOnPiste) onPiste ? StopAll(fxOffRoad) : PlayAll(fxOffRoad);

    // Skidding: heading away from the velocity of this step, or a boost that is decaying.
    const float c = glm::dot(heading, Vector3Math::Normalize(u));
    const bool skids = c < angleDotTireMarks || (currentBoost > 0.f && currentBoost < def.boostSpeed);
    SetEmitting(tireMarksRoad, skids && onPiste);
    SetEmitting(tireMarksOffRoad, skids && !onPiste);

    boostLastFrame = boosted;
    isOnPiste = onPiste;
}

void CarDriver::Stop() {
    isRunning = false;
    // The stopped car leaves its last mark with the off-road trail.
    SetEmitting(tireMarksOffRoad, true);
    SetEmitting(tireMarksRoad, false);
    StopAll(fxOffRoad);
    StopAll(boostFx);
    if (rb) {
        rb->angularDrag = kStoppedAngularDrag;
        rb->drag = kStoppedDrag;
    }
    // Out of the running cars' way.
    Park();
    watching = false;
    passingUntil = -1.f;
    SetEnabled(false);
}

void CarDriver::Park() {
    if (stoppedLayer.LayerIndex() <= 0 || !parkedLayers.empty()) return;
    ParkColliders(*gameObject());
}

void CarDriver::ParkColliders(GameObject& holder) {
    // Walked in place rather than collected, so a car stopping in a race allocates nothing
    // (parkedLayers keeps its room from one race to the next).
    for (const auto& component : holder.components()) {
        if (component->IsDestroyed() || !ComponentCast<Collider>(component.get())) continue;
        bool seen = false;
        for (const auto& [object, layer] : parkedLayers) seen = seen || object.get() == &holder;
        if (!seen) {
            parkedLayers.emplace_back(&holder, holder.layer());
            holder.SetLayer(stoppedLayer.LayerIndex());
        }
        break;
    }
    for (const auto& child : holder.children())
        if (!child->IsDestroyed()) ParkColliders(*child);
}

void CarDriver::Unpark() {
    for (const auto& [object, layer] : parkedLayers)
        if (object) object->SetLayer(layer);
    parkedLayers.clear();
}

void CarDriver::WatchForJam(const Rigidbody& body) {
    if (stoppedLayer.LayerIndex() <= 0) return;
    const float now = Time::fixedTime();
    const glm::vec3 at = body.position();
    if (!watching) {
        watching = true;
        watchedSince = now;
        watchedFrom = at;
        return;
    }
    if (passingUntil >= 0.f) {
        if (now < passingUntil) return;
        // Past the car it was jammed against: solid again, watched afresh.
        passingUntil = -1.f;
        Unpark();
        watchedSince = now;
        watchedFrom = at;
        return;
    }
    if (now - watchedSince < jamSeconds) return;
    glm::vec3 moved = at - watchedFrom;
    moved.y = 0.f;
    watchedSince = now;
    watchedFrom = at;
    if (glm::length(moved) >= jamDistance) return;
    Park();
    passingUntil = now + passSeconds;
}

void CarDriver::Crash() {
    hasCrashed = true;
    if (carAlive) carAlive->SetActive(false);
    if (carCrashed) carCrashed->SetActive(true);
    if (FX* played = FX::TryPlayInstance(crashFx.get(), transform())) played->transform()->SetRotation(transform()->rotation());
    Stop();
}

void CarDriver::Restart() {
    if (enabled() && !hasCrashed) return;
    hasCrashed = false;
    if (carAlive) carAlive->SetActive(true);
    if (carCrashed) carCrashed->SetActive(false);
    SetEmitting(tireMarksRoad, false);
    SetEmitting(tireMarksOffRoad, false);
    if (rb) {
        rb->drag = bodyDrag;
        rb->angularDrag = bodyAngularDrag;
    }
    currentBoost = 0.f;
    boostLastFrame = false;
    isOnPiste = true;
    Unpark();
    watching = false;
    passingUntil = -1.f;
    SetEnabled(true);
}

glm::quat CarDriver::LookRotationOfHeading() const {
    // The heading set through SetRotation has its look rotation already; one written straight
    // into desiredDirection is looked at here.
    if (desiredDirection == headingDirection) return headingRotation;
    return QuaternionMath::LookRotation(desiredDirection);
}

const glm::quat& CarDriver::ReachedRotation() {
    if (IsZero(currentRotation)) {
        const Rigidbody* body = rb.get();
        currentRotation = body ? body->rotation() : transform()->rotation();
    }
    return currentRotation;
}

bool CarDriver::TestPiste() {
    RaycastHit hit;
    const glm::vec3 origin = transform()->position() + Vector3Math::Up() * kPisteRayLift;
    if (!Physics::Raycast(origin, -Vector3Math::Up(), hit, kPisteRayLength, pisteLayerMask.Mask(), pisteHint)) return false;
    // On the road's own collider, its border triangles are not the piste. The road of the
    // collider hit last is kept: the same collider is hit step after step.
    const Collider* collider = hit.collider.get();
    if (!collider || pisteRoadOf != collider) {
        pisteRoadOf = Ref<Collider>(const_cast<Collider*>(collider));
        pisteRoad = Ref<TrajectoryMeshGenerator>(collider ? collider->GetComponentInParent<TrajectoryMeshGenerator>(true) : nullptr);
    }
    const TrajectoryMeshGenerator* road = pisteRoad.get();
    if (road && static_cast<const Collider*>(road->collider.get()) == collider) return road->IsOnPiste(hit.triangleIndex);
    return true;
}

void CarDriver::ApplyRotation(const glm::quat& rotation) {
    // Written once per change: the step's write after the frame's turn (or the frame's after a
    // step that turned nothing) would put the car where it already is, re-syncing its body and
    // its children for nothing. Anything else that turned it since is undone as before.
    // Read where it is cheap, the object's cached rotation (it follows the body after each step).
    // A step moves a car whose rotations are frozen only by rounding, in the last bits.
    if (rotationApplied && rotation == appliedRotation &&
        std::abs(glm::dot(transform()->rotation(), rotation)) > 1.f - 1e-6f)
        return;
    if (Rigidbody* body = rb.get()) body->SetRotation(rotation);
    else transform()->SetRotation(rotation);
    rotationApplied = true;
    appliedRotation = rotation;
}

void CarDriver::PlayAll(const std::vector<Ref<ParticleSystem>>& systems) {
    for (auto& system : systems)
        if (ParticleSystem* p = system.get()) p->Play();
}

void CarDriver::StopAll(const std::vector<Ref<ParticleSystem>>& systems) {
    for (auto& system : systems)
        if (ParticleSystem* p = system.get()) p->Stop();
}

void CarDriver::SetEmitting(const Ref<TrailRenderer>& trail, bool emitting) {
    if (TrailRenderer* t = trail.get()) t->emitting = emitting;
}

void CarDriver::Fields(FieldVisitor& v) {
    CoreBehaviour::Fields(v);
    v("rb", rb);
    v("steerMaxForce", steerMaxForce);
    v("mass", mass);
    v("massOnBoost", massOnBoost);
    v("angleDotTireMarks", angleDotTireMarks);
    v("tireMarksRoad", tireMarksRoad);
    v("tireMarksOffRoad", tireMarksOffRoad);
    v("fxOffRoad", fxOffRoad);
    v("boostFx", boostFx);
    v("pisteLayerMask", pisteLayerMask);
    v("stoppedLayer", stoppedLayer);
    v("jamSeconds", jamSeconds);
    v("jamDistance", jamDistance);
    v("passSeconds", passSeconds);
    v("carAlive", carAlive);
    v("carCrashed", carCrashed);
    v("crashFx", crashFx);
    v("def", def);
}

LAPLINE_REGISTER_COMPONENT(CarDriver)

}  // namespace lapline
