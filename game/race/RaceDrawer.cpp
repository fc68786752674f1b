#include "game/race/RaceDrawer.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/Section.h"

namespace lapline {
namespace {
float DistanceSquared(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}
}  // namespace

void RaceDrawer::Setup(CoreController& owner) {
    if (core && raceStartedSubscription) core->onRaceStarted.Unsubscribe(raceStartedSubscription);
    // The handle guards the call: the core outlives a drawer released at the next warm-up.
    raceStartedSubscription = owner.onRaceStarted.Subscribe([self = Ref<RaceDrawer>(this)] {
        if (self) self->DidStartRace();
    });
    core = &owner;
    m_Plane = glm::vec4(0.f, 1.f, 0.f, 0.f);
    ClearLine();
    ReSetup();
}

void RaceDrawer::ReSetup() {
    if (const Section* section = core ? core->CurrentSection() : nullptr) SetLineWidth(section->curveWidthWhileDrawing);
    canDraw = true;
}

void RaceDrawer::DidStartRace() {
    if (const Section* section = core ? core->CurrentSection() : nullptr) SetLineWidth(section->curveWidthWhileRacing);
}

void RaceDrawer::Redraw() {
    ReSetup();
    ClearLine();
    path.reset();
}

bool RaceDrawer::IsPathReady() const {
    return path && path->size() >= 2 && path->front() == path->back();
}

void RaceDrawer::InputDown(const glm::vec3& screenPosition) { UpdatePath(screenPosition, true); }

void RaceDrawer::InputMove(const glm::vec3& screenPosition) {
    if (isDrawing) UpdatePath(screenPosition, false);
}

// A tap (0 or 1 point) leaves the drawer drawing until the next touch starts a new route.
void RaceDrawer::InputUp() {
    if (!isDrawing) return;
    if (path && path->size() > 1) {
        DrawNotFinished();
        isDrawing = false;
        onDrawStop.Invoke();
    }
}

void RaceDrawer::InputCancel() {
    if (!isDrawing) return;
    DrawNotFinished();
    isDrawing = false;
    onDrawStop.Invoke();
}

// The validation is tested before the point is added: the point that validates the checkpoint
// belongs to the route, and the route can only close at a later sample near its first point.
void RaceDrawer::UpdatePath(const glm::vec3& screenPosition, bool start) {
    if (!canDraw) return;
    glm::vec3 h;
    if (!RaycastPlane(screenPosition, h)) return;
    const lapline::CoreDef* def = CoreDef();
    if (!def) return;
    const float radius = minDistanceToValidatePoint;
    if (start) {
        isDrawing = true;
        isCheckpointValidated = false;
        path.emplace();
        ClearLine();
        onDrawStart.Invoke();
    } else if (!path) {
        return;  // abandoned by a lifted finger: the next touch starts over
    } else if (isCheckpointValidated) {
        if (!path->empty() && DistanceSquared(h, path->front()) < radius * radius) {
            path->push_back(h);
            AppendToLine(h + lineOffset);
            EndDraw();
            return;
        }
    } else if (def->player.useCheckpoints) {
        if (DistanceSquared(h, checkpointPosition) <= radius * radius) {
            OnCheckpointValidated.Invoke();
            isCheckpointValidated = true;
        }
    } else if (!path->empty()) {
        // Without checkpoints, going far enough from the start counts as the checkpoint.
        const float far = 1.5f * radius;
        if (DistanceSquared(h, path->front()) >= far * far) {
            OnCheckpointValidated.Invoke();
            isCheckpointValidated = true;
        }
    }
    path->push_back(h);
    AppendToLine(h + lineOffset);
}

bool RaceDrawer::RaycastPlane(const glm::vec3& screenPosition, glm::vec3& hit) const {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(screenPosition);
    const glm::vec3 normal(m_Plane);
    const float facing = glm::dot(normal, ray.direction);
    if (std::abs(facing) < 1e-6f) return false;  // parallel to the plane
    const float enter = -(glm::dot(normal, ray.origin) + m_Plane.w) / facing;
    if (enter < 0.f) return false;  // the plane is behind the camera
    hit = ray.GetPoint(enter);
    return true;
}

void RaceDrawer::EndDraw() {
    RemoveTooClose(*path);
    path->push_back(path->front());
    smoothed_path = Chaikin::Closed(*path, smoothPathDef);
    RemoveTooClose(*smoothed_path);
    if (lineRenderer) {
        // Point 0 keeps the first drawn point; the rest follow the smoothed route.
        const int count = static_cast<int>(smoothed_path->size());
        lineRenderer->SetPositionCount(count);
        for (int i = 1; i < count; ++i) lineRenderer->SetPosition(i, (*smoothed_path)[i] + lineOffset);
    }
    OnDrawDone.Invoke();
    canDraw = false;
    isDrawing = false;
}

void RaceDrawer::DrawNotFinished() {
    path.reset();
    ClearLine();
    OnDrawNotFinished.Invoke();
}

// Walks the points after a kept reference: one closer than 5 units to it is removed, one at 5 or
// more becomes the new reference.
void RaceDrawer::RemoveTooClose(std::vector<glm::vec3>& list) {
    if (list.size() < 2) return;
    // One pass that moves each kept point down to its place (no erase per removed point).
    std::size_t kept = 1;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (DistanceSquared(list[i], list[kept - 1]) < 25.f) continue;
        list[kept++] = list[i];
    }
    list.resize(kept);
}

void RaceDrawer::SetLineWidth(float width) {
    if (!lineRenderer) return;
    lineRenderer->startWidth = width;
    lineRenderer->endWidth = width;
}

void RaceDrawer::ClearLine() {
    if (lineRenderer) lineRenderer->SetPositionCount(0);
}

void RaceDrawer::AppendToLine(const glm::vec3& point) {
    if (!lineRenderer) return;
    const int count = lineRenderer->positionCount();
    lineRenderer->SetPositionCount(count + 1);
    lineRenderer->SetPosition(count, point);
}

void RaceDrawer::OnDestroy() {
    if (core && raceStartedSubscription) core->onRaceStarted.Unsubscribe(raceStartedSubscription);
    raceStartedSubscription = 0;
}

void RaceDrawer::Fields(FieldVisitor& v) {
    CoreBehaviour::Fields(v);
    v("lineRenderer", lineRenderer);
    v("lineOffset", lineOffset);
    v("smoothPathDef", smoothPathDef);
    v("minDistancePreSmooth", minDistancePreSmooth);
    v("minDistancePostSmooth", minDistancePostSmooth);
    v("widthMultiplier", widthMultiplier);
    v("minDistanceToValidatePoint", minDistanceToValidatePoint);
}

LAPLINE_REGISTER_COMPONENT(RaceDrawer)

}  // namespace lapline
