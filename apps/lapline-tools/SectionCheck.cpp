/*
 * Builds one section in a temporary scene, lets the game's own set-up run on it, and then measures
 * the result. Run makes the scene and physics world, places a copy of the template under a
 * definitions provider, mirrors it if asked, and calls the checks in order. CheckRoad comes before
 * the checks that probe the road, since it finds the road's layer and makes sure that the collider
 * and centre path they read exist. Problems go through Fail, which adds them to the caller's error
 * list and counts them for this run. The section pointer, the mirror flag and the road layer are
 * shared by the checks and hold good only during a run.
 */
#include "apps/lapline-tools/SectionCheck.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector3Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/Section.h"
#include "game/race/CarDriver.h"
#include "game/race/CrashCollide.h"
#include "game/race/RaceDrawer.h"
#include "game/race/SplineRunner.h"
#include "game/race/TriggerEvents.h"
#include "game/track/Trajectory.h"
#include "game/track/TrajectoryMeshGenerator.h"
#include "toolkit/random/SeededRandom.h"

namespace lapline {
namespace {

// The ray is twice this long, so a probe finds road up to 20 units above or below the point.
constexpr float kRayLift = 20.f;          // the probes start this far above the point
// Measured in a straight line from slot to line, not along the track.
constexpr float kMaxSlotDistance = 40.f;  // a starting slot this far from the finish line is not at it
constexpr float kObstacleMargin = 5.f;    // room kept between an obstacle and a computer car's widest line

// One decimal, for gaps that whole units would hide: 0.3 prints as "0.3" where Whole would give
// "0".
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// A length rounded to whole units for messages; any float (huge, infinite, NaN) prints.
std::string Whole(float v) {
    // The largest float has 39 digits before the point, so 64 bytes hold any value with its sign.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return buf;
}

// Height is left out: positions in messages are x and z on the ground plane.
std::string Format(const glm::vec3& p) { return "(" + Whole(p.x) + ", " + Whole(p.z) + ")"; }

// Horizontal distance from p to a world-space box.
float DistanceToBox(const glm::vec3& p, const Bounds& b) {
    // At most one of the two differences is positive, and inside the box's range neither is. For a
    // box from x 2 to 6, a point at 9 gives max(-7, 0, 3) = 3 and a point at 4 gives max(-2, 0,
    // -2) = 0.
    const float dx = std::max({b.min().x - p.x, 0.f, p.x - b.max().x});
    const float dz = std::max({b.min().z - p.z, 0.f, p.z - b.max().z});
    return std::sqrt(dx * dx + dz * dz);
}

// Horizontal distance from the segment a–b to a world-space box: 0 when the segment crosses it,
// else the least of its ends' distances to the box and the box corners' distances to it. Exact,
// and one step per segment however long the segment is.
float DistanceToBox(const glm::vec3& a, const glm::vec3& b, const Bounds& box) {
    // The 2D vectors carry world z in their y component, so axis 1 below means z.
    const glm::vec2 lo(box.min().x, box.min().z), hi(box.max().x, box.max().z);
    const glm::vec2 p(a.x, a.z), d(b.x - a.x, b.z - a.z);
    // Clip the segment against the rectangle (slabs): anything left inside means it crosses.
    double t0 = 0., t1 = 1.;
    bool crosses = true;
    for (int axis = 0; axis < 2 && crosses; ++axis) {
        // A segment that does not move along this axis would divide by zero. It is either within
        // the slab for its whole length or never in it.
        if (d[axis] == 0.f) {
            crosses = p[axis] >= lo[axis] && p[axis] <= hi[axis];
            continue;
        }
        // The fractions of the segment at which it enters and leaves this slab. Going from x 0 to
        // 10 against a box from 2 to 4 gives 0.2 and 0.4. A segment running the other way yields
        // them reversed, hence the swap. The segment crosses only if the ranges of both axes and 0
        // to 1 share a value.
        double u0 = (static_cast<double>(lo[axis]) - p[axis]) / d[axis];
        double u1 = (static_cast<double>(hi[axis]) - p[axis]) / d[axis];
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        crosses = t0 <= t1;
    }
    if (crosses) return 0.f;
    float nearest = std::min(DistanceToBox(a, box), DistanceToBox(b, box));
    const float len2 = glm::dot(d, d);
    for (const glm::vec2 corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
        // The corner is projected onto the segment and clamped to its ends. A segment of no length
        // uses its start point, which avoids dividing by zero.
        const float f = len2 > 0.f ? std::clamp(glm::dot(corner - p, d) / len2, 0.f, 1.f) : 0.f;
        nearest = std::min(nearest, glm::distance(corner, p + d * f));
    }
    return nearest;
}

// Horizontal distance from a polyline to a box.
float DistanceToBox(const std::vector<glm::vec3>& line, const Bounds& b) {
    // A line of fewer than two points has no segment and returns the largest float, which reads as
    // infinitely far away. CheckRoad rules that out for the centre path.
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) nearest = std::min(nearest, DistanceToBox(line[i], line[i + 1], b));
    return nearest;
}

}  // namespace

// May be called again on the same object, since the flag and the failure count are reset at the
// start. The result covers this run only, whatever the shared error list already holds.
bool SectionCheck::Run(const GameObject& tmpl, bool mirror) {
    mirror_ = mirror;
    failures_ = 0;
    Scene scene("check-content");
    // The current scene is global state: the temporary one takes its place for the build and the
    // checks, and the earlier one is put back before returning.
    Scene* previous = Scene::Current();
    Scene::SetCurrent(&scene);
    PhysicsSystem physics;
    {
        // The definitions sit above the section, as the core controller's provider does in the game.
        GameObject* root = GameObject::Create("Game", &scene);
        // The definitions are set before the copy is created beneath this object, so they are in
        // place when the section is instantiated and set up.
        root->AddComponent<CoreDefProvider>()->coreDef = defPtr_;
        GameObject* copy = Instantiate(tmpl, root->transform());
        section_ = copy ? copy->GetComponent<Section>() : nullptr;
        if (!section_) {
            Fail("", "the root object has no Section component");
        } else {
            // Mirroring has to come before Setup, so that the road and the cars are produced from
            // the mirrored transform and not flipped afterwards.
            if (mirror) copy->transform()->SetLocalScale({-1.f, 1.f, 1.f});
            // The game's own set-up; whatever it logs as an error is a problem of the section.
            LogCapture log;
            // A fixed seed makes any random choice in the set-up the same on each run, so a result
            // can be reproduced.
            SeededRandom random(1);
            section_->Setup(def_, random);
            for (const auto& line : log.Lines())
                if (line.level == LogLevel::Error) Fail("Section", "set-up: " + line.text);
            // The set-up has just placed objects, and the ray probes and bounds below need the
            // physics world to know their final transforms.
            physics.SyncTransforms();
            CheckLoop();
            // CheckLoop's outcome does not gate anything, but without a usable road the four
            // checks inside would read null pointers or an empty path. The camera check needs no
            // road and runs either way.
            if (CheckRoad()) {
                CheckFinishLine();
                CheckSlots();
                CheckCheckpoint();
                CheckObstacles();
            }
            CheckCamera();
        }
        // Destroys the copy while the physics world still exists.
        scene.Clear();
    }
    Scene::SetCurrent(previous);
    // The section went with the scene, so the pointer must not outlive the run.
    section_ = nullptr;
    return failures_ == 0;
}

// The mirrored prefix tells a problem found only in the mirrored build from one in the plain
// build, as both are filed under the same path.
void SectionCheck::Fail(const std::string& where, const std::string& what) {
    ++failures_;
    errors_.Error(file_, where, mirror_ ? "mirrored: " + what : what);
}

// Walks up from t and puts each parent's name in front, stopping below the section's own object. A
// collider Trigger under Line gives "Line/Trigger", and the section's root itself gives an empty
// string.
std::string SectionCheck::PathOf(const Transform& t) const {
    std::string path;
    for (const Transform* p = &t; p && section_ && p != section_->transform(); p = p->parent())
        path = path.empty() ? p->gameObject()->name() : p->gameObject()->name() + "/" + path;
    return path;
}

// Each early return protects the steps after it: the end points are read only when there are at
// least 3, and the join is examined only when the loop is closed.
void SectionCheck::CheckLoop() {
    const Trajectory* path = section_->path.get();
    if (!path) {
        Fail("Section.path", "no trajectory");
        return;
    }
    const auto& points = path->points;
    if (points.size() < 3) {
        Fail("Trajectory.points", "a loop needs at least 3 points, not " + std::to_string(points.size()));
        return;
    }
    const auto& first = points.front();
    const auto& last = points.back();
    const float gap = glm::distance(first.point, last.point);
    // A small tolerance, because positions stored as floats may differ slightly even when the ends
    // are meant to coincide.
    if (gap > 0.01f) {
        Fail("Trajectory.points", "the loop is not closed: its last point is " + Number(gap) +
                                      " from its first");
        return;
    }
    // The curves on either side of the start must meet without a corner.
    const glm::vec3 out = first.tangeantOut - first.point;
    // Both vectors point in the direction of travel: in arrives at the join and out leaves it.
    // With the join at the origin, tangeantIn at (-2, 0, 0) and tangeantOut at (0, 0, 3), in is
    // (2, 0, 0) and out is (0, 0, 3), a corner of 90 degrees.
    const glm::vec3 in = last.point - last.tangeantIn;
    // A handle lying on its own point has no direction to compare, so the join is then left
    // unjudged. Turns of up to 1 degree are accepted.
    if (Vector3Math::SqrMagnitude(out) > 0.f && Vector3Math::SqrMagnitude(in) > 0.f &&
        Vector3Math::Angle(out, in) > 1.f)
        Fail("Trajectory.points", "the loop turns " + Whole(Vector3Math::Angle(out, in)) +
                                      " degrees at once where it closes");
}

// The result says whether the other road checks can run, not whether the road is right: it is
// false only when the generator, the mesh or the centre path is missing. A trigger collider, a
// wrong layer or an overlap is recorded and still returns true.
bool SectionCheck::CheckRoad() {
    const TrajectoryMeshGenerator* road = section_->meshGenerator.get();
    if (!road) {
        Fail("Section.meshGenerator", "no road generator");
        return false;
    }
    const MeshCollider* collider = road->collider.get();
    if (!collider || !collider->sharedMesh || road->pisteTrianglesCount == 0) {
        Fail(PathOf(*road->transform()), "the road has no collider mesh to drive on");
        return false;
    }
    if (collider->isTrigger) Fail(PathOf(*collider->transform()), "the road collider is a trigger");
    // Kept for OnPiste, which casts its rays on this layer alone, and for CheckObstacles.
    roadLayer_ = collider->gameObject()->layer();
    // The layer can be compared only when the definitions name a player car with a driver.
    if (def_.skins && def_.skins->playerPrefab && def_.skins->playerPrefab->driver) {
        const int piste = def_.skins->playerPrefab->driver->pisteLayerMask.LayerIndex();
        if (piste != roadLayer_)
            Fail(PathOf(*collider->transform()), "the road is on layer " + std::to_string(roadLayer_) +
                                                     " but the cars look for the piste on layer " +
                                                     std::to_string(piste));
    }
    const std::vector<glm::vec3>& base = section_->basePath;
    if (base.size() < 3) {
        Fail("Section.pathGenerator", "no centre path");
        return false;
    }
    // Parts of the road that are far apart along it must not touch: the road would overlap itself.
    const float roadWidth = section_->pisteWidth + 2.f * def_.groundDef.borderWidth;
    // along[i] is the distance travelled on the centre path from its first point to point i, and
    // the last entry is the length of the loop.
    std::vector<float> along(base.size(), 0.f);
    for (std::size_t i = 1; i < base.size(); ++i) along[i] = along[i - 1] + glm::distance(base[i - 1], base[i]);
    const float length = along.back();
    // The loops below compare pairs of points, so long paths are thinned to limit the work: 1000
    // points give a step of 2 and 500 samples. Paths shorter than 800 points use each point.
    const std::size_t step = std::max<std::size_t>(1, base.size() / 400);
    for (std::size_t i = 0; i < base.size(); i += step) {
        for (std::size_t j = i + step; j < base.size(); j += step) {
            // The track is a loop, so the shorter way round counts. On a length of 1000, points at
            // 50 and 950 are 900 apart one way but 100 the other, and 100 is used.
            const float apart = std::min(along[j] - along[i], length - (along[j] - along[i]));
            // Neighbouring stretches are naturally close to each other, so pairs within two road
            // widths along the track are not compared.
            if (apart < 2.f * roadWidth) continue;
            if (glm::distance(base[i], base[j]) < roadWidth) {
                Fail("Trajectory.points", "the road overlaps itself near " + Format(base[i]) + " and " + Format(base[j]));
                // One overlap is enough to report; going on would list many nearby pairs of the
                // same crossing.
                return true;
            }
        }
    }
    return true;
}

// Being above the road is not enough: the hit has to be this section's road collider, and the
// triangle struck must belong to the piste part of the mesh. Needs roadLayer_ from CheckRoad.
bool SectionCheck::OnPiste(const glm::vec3& p) const {
    const TrajectoryMeshGenerator* road = section_->meshGenerator.get();
    RaycastHit hit;
    if (!Physics::Raycast(p + glm::vec3(0.f, kRayLift, 0.f), {0.f, -1.f, 0.f}, hit, 2.f * kRayLift, 1 << roadLayer_))
        return false;
    return hit.collider.get() == road->collider.get() && road->IsOnPiste(hit.triangleIndex);
}

// Takes the nearest path point and the direction from it to the next one. The search stops one
// short of the end so that best + 1 is always a valid index.
glm::vec3 SectionCheck::TrackDirectionAt(const glm::vec3& p) const {
    const std::vector<glm::vec3>& base = section_->basePath;
    std::size_t best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < base.size(); ++i) {
        const float d = glm::distance(base[i], p);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    const glm::vec3 d = Vector3Math::Normalize(base[best + 1] - base[best]);
    // Two equal neighbouring points give no direction. Forward along z stands in, so callers still
    // get a usable unit vector.
    return d == glm::vec3(0.f) ? glm::vec3(0.f, 0.f, 1.f) : d;
}

void SectionCheck::CheckFinishLine() {
    GameObject* line = section_->finishLine.get();
    if (!line) {
        Fail("Section.finishLine", "no finish line");
        return;
    }
    const std::string where = PathOf(*line->transform());
    const glm::vec3 at = line->transform()->position();
    if (!OnPiste(at)) Fail(where, "the finish line at " + Format(at) + " is not on the piste");

    // Its trigger must report crossings to this section and span the piste.
    bool relayed = false;
    for (TriggerEvents* relay : line->GetComponentsInChildren<TriggerEvents>(true)) {
        for (const AuthoredCall& call : relay->onTriggerEnter.calls) {
            std::string error;
            // An invalid call is an error by itself, even if another call does reach the section.
            // A valid call to a different object or method is allowed but does not count as the
            // relay.
            if (!call.IsValid(error)) Fail(PathOf(*relay->transform()) + ".onTriggerEnter", error);
            else if (call.target.get() == section_ && call.method == "DidEnterStart") relayed = true;
        }
    }
    if (!relayed) Fail(where, "no trigger relay calls the section's DidEnterStart");
    const glm::vec3 across = Vector3Math::Perpendicular(TrackDirectionAt(at));
    // The probes sit one unit inside each edge: a piste 20 wide is tested 9 units to either side
    // of the line's position.
    const float half = section_->pisteWidth * 0.5f - 1.f;
    bool spans = false;
    for (Collider* c : line->GetComponentsInChildren<Collider>(true)) {
        if (!c->isTrigger) continue;
        // A box is tested in its own local space, so a line turned with the track is measured
        // correctly, with 0.5 of slack along its depth. Other colliders are judged by their world
        // bounds. Height is ignored in both cases.
        auto inside = [&](const glm::vec3& p) {
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                const glm::vec3 local = c->transform()->InverseTransformPoint(p) - box->center;
                return std::abs(local.x) <= box->size.x * 0.5f && std::abs(local.z) <= box->size.z * 0.5f + 0.5f;
            }
            const Bounds b = c->bounds();
            return p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z;
        };
        // Both probes must lie in the same trigger: two volumes covering half the piste each do
        // not pass.
        if (inside(at + across * half) && inside(at - across * half)) spans = true;
    }
    if (!spans) Fail(where, "no trigger volume spans the piste at the finish line");
}

void SectionCheck::CheckSlots() {
    const Transform* slots = section_->positionsContainer.get();
    if (!slots) {
        Fail("Section.positionsContainer", "no starting slots");
        return;
    }
    const int n = slots->childCount();
    if (n < 3 || n > 5) Fail(PathOf(*slots), std::to_string(n) + " starting slots, expected 3 to 5");
    // The set-up fills the drivers list, so a different count means that some slot got no car or
    // that cars were placed elsewhere.
    if (static_cast<int>(section_->drivers.size()) != n)
        Fail(PathOf(*slots), std::to_string(section_->drivers.size()) + " cars were placed on " + std::to_string(n) +
                                 " slots");
    const glm::vec3 line = section_->GetStartPosition();
    for (int i = 0; i < n; ++i) {
        const Transform& slot = *slots->GetChild(i);
        const std::string where = PathOf(slot);
        const glm::vec3 at = slot.position();
        // The whole car must stand on the piste: its centre and its four corners.
        const glm::vec3 right = Vector3Math::Normalize(slot.TransformVector({1.f, 0.f, 0.f}));
        // Normalizing removes the slot's scale, so the car's half sizes apply in world units.
        // Under mirroring the right vector may flip, which does not matter because both signs are
        // tried for each corner.
        const glm::vec3 forward = Vector3Math::Normalize(slot.TransformVector({0.f, 0.f, 1.f}));
        bool onPiste = OnPiste(at);
        for (float sx : {-1.f, 1.f})
            for (float sz : {-1.f, 1.f})
                onPiste = onPiste && OnPiste(at + right * (sx * kCarHalfWidth) + forward * (sz * kCarHalfLength));
        if (!onPiste) Fail(where, "the car on the slot at " + Format(at) + " is not entirely on the piste");
        if (glm::distance(at, line) > kMaxSlotDistance)
            Fail(where, "the slot at " + Format(at) + " is not at the finish line " + Format(line));
    }
}

void SectionCheck::CheckCheckpoint() {
    // A missing marker does not end the check: the position the section returns is still tested
    // below.
    if (!section_->checkpointPosition) Fail("Section.checkpointPosition", "no checkpoint marker");
    const glm::vec3 at = section_->GetCheckpointPosition();
    if (!OnPiste(at)) Fail("Section.checkpointPosition", "the checkpoint at " + Format(at) + " is not on the piste");
    // The drawing validates the checkpoint within the drawer's radius, and a route without one
    // counts as validated 1.5 radii away from its start: the checkpoint must lie beyond that.
    float radius = 45.f;
    // The prefab's own distance replaces the default of 45. With the default the checkpoint must
    // be more than 67.5 from the start, so one 60 away fails.
    if (def_.drawer.prefab) radius = def_.drawer.prefab->minDistanceToValidatePoint;
    const float apart = glm::distance(at, section_->GetStartPosition());
    if (apart <= 1.5f * radius)
        Fail("Section.checkpointPosition", "the checkpoint is only " + Whole(apart) +
                                               " from the finish line (more than " + Whole(1.5f * radius) +
                                               " needed)");
}

void SectionCheck::CheckObstacles() {
    // Computer cars drive the centre path shifted by up to the section's offset range.
    const glm::vec2 range = section_->offsetPathMinMax;
    // The offsets are signed, so the larger magnitude gives the widest line on either side. A
    // range of -6 to 4 gives 6, plus half a car's width and the margin of 5.
    const float lane = std::max(std::abs(range.x), std::abs(range.y)) + kCarHalfWidth + kObstacleMargin;
    for (CrashCollide* obstacle : section_->gameObject()->GetComponentsInChildren<CrashCollide>(true)) {
        const std::string where = PathOf(*obstacle->transform());
        Collider* solid = nullptr;
        // Only colliders on the obstacle's own object are considered, not those of its children.
        // If several are solid, the last one is measured.
        for (Collider* c : obstacle->gameObject()->GetComponents<Collider>())
            if (!c->isTrigger) solid = c;
        if (!solid) {
            Fail(where, "an obstacle without a solid collider crashes nothing");
            continue;
        }
        if (solid->gameObject()->layer() == roadLayer_)
            Fail(where, "the obstacle is on the piste's layer, where the cars' piste test would take it for road");
        const Bounds box = solid->bounds();
        // Measured to the obstacle's world bounds, which can be larger than a rotated shape, so
        // the distance may come out shorter than the real one but not longer.
        const float nearest = DistanceToBox(section_->basePath, box);
        if (nearest < lane)
            Fail(where, "the obstacle is " + Whole(nearest) + " from the centre path; computer cars drive up to " +
                            Whole(lane) + " from it");
    }
}

void SectionCheck::CheckCamera() {
    const Animator* anim = section_->cameraAnim.get();
    if (!anim || !anim->controller) {
        Fail("Section.cameraAnim", "no camera animation");
        return;
    }
    for (const char* name : {"IsRaceOnGoing", "IsGameOver", "IsWin"}) {
        const int index = anim->controller->FindParameter(name);
        // A negative index means that the parameter does not exist. Testing it first keeps it from
        // being used to index the list, and a parameter of another type is reported in the same
        // way.
        if (index < 0 || anim->controller->parameters()[static_cast<std::size_t>(index)].type !=
                             AnimatorControllerParameterType::Bool)
            Fail("Section.cameraAnim", std::string("the camera animation has no boolean \"") + name + "\"");
    }
}

}  // namespace lapline
