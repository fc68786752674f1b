#include "game/race/RaceDrawer.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"

namespace lapline {
namespace {
float DistanceSquared(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}
}  // namespace

void RaceDrawer::Setup(CoreController& owner) {
    core = &owner;
    m_Plane = glm::vec4(0.f, 1.f, 0.f, 0.f);
    ReSetup();
}

void RaceDrawer::ReSetup() { canDraw = true; }

void RaceDrawer::Redraw() {
    ReSetup();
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
    if (isDrawing) DrawNotFinished();
    onDrawStop.Invoke();
    isDrawing = false;
}

void RaceDrawer::UpdatePath(const glm::vec3& screenPosition, bool start) {
    if (!canDraw) return;
    glm::vec3 hit;
    if (!RaycastPlane(screenPosition, hit)) return;
    UpdatePathAt(hit, start);
}

// The validation is tested before the point is added: the point that validates the checkpoint
// belongs to the route, and the route can only close at a later sample near its first point.
void RaceDrawer::UpdatePathAt(const glm::vec3& hit, bool start) {
    const lapline::CoreDef* def = CoreDef();
    if (!def) return;
    const float radius = minDistanceToValidatePoint;
    if (start) {
        isDrawing = true;
        isCheckpointValidated = false;
        path.emplace();
        onDrawStart.Invoke();
    } else if (!path) {
        return;  // abandoned by a lifted finger: the next touch starts over
    } else if (isCheckpointValidated) {
        if (!path->empty() && DistanceSquared(hit, path->front()) < radius * radius) {
            path->push_back(hit);
            EndDraw();
            return;
        }
    } else if (def->player.useCheckpoints) {
        if (DistanceSquared(hit, checkpointPosition) <= radius * radius) {
            OnCheckpointValidated.Invoke();
            isCheckpointValidated = true;
        }
    } else if (!path->empty()) {
        const float far = 1.5f * radius;
        if (DistanceSquared(hit, path->front()) >= far * far) {
            OnCheckpointValidated.Invoke();
            isCheckpointValidated = true;
        }
    }
    path->push_back(hit);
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
    OnDrawDone.Invoke();
    canDraw = false;
    isDrawing = false;
}

void RaceDrawer::DrawNotFinished() {
    path.reset();
    OnDrawNotFinished.Invoke();
}

// Walks the points after a kept reference: one closer than 5 units to it is removed, one at 5 or
// more becomes the new reference.
void RaceDrawer::RemoveTooClose(std::vector<glm::vec3>& list) {
    if (list.size() < 2) return;
    glm::vec3 reference = list[0];
    std::size_t i = 1;
    while (i < list.size()) {
        if (DistanceSquared(list[i], reference) < 25.f) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            reference = list[i];
            ++i;
        }
    }
}

void RaceDrawer::Fields(FieldVisitor& v) {
    CoreBehaviour::Fields(v);
    v("lineOffset", lineOffset);
    v("smoothPathDef", smoothPathDef);
    v("minDistancePreSmooth", minDistancePreSmooth);
    v("minDistancePostSmooth", minDistancePostSmooth);
    v("widthMultiplier", widthMultiplier);
    v("minDistanceToValidatePoint", minDistanceToValidatePoint);
}

LAPLINE_REGISTER_COMPONENT(RaceDrawer)

}  // namespace lapline
