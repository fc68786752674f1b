/*
 * Start settles which path and which car to use, and each Update scans the whole path afresh. The
 * object therefore jumps straight to the nearest waypoint, while its turning is spread over
 * frames. A frame without a section, a car or any waypoints changes nothing.
 */
#include "game/race/FollowClosestPointInPath.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/QuaternionMath.h"
#include "engine/math/Vector3Math.h"
#include "game/core/Section.h"
#include "game/race/SplineRunner.h"

namespace lapline {

void FollowClosestPointInPath::Start() {
    Section* owner = GetComponentInParent<Section>();
    if (!section) section = owner;
    // The car comes from the ancestor section even when an authored section supplies the path.
    if (owner) runner = owner->player;
}

void FollowClosestPointInPath::Update() {
    if (!section || !runner) return;
    const std::vector<glm::vec3>& path = section->basePath;
    if (path.empty()) return;
    const glm::vec3 car = runner->transform()->position();
    std::size_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < path.size(); ++i) {
        const glm::vec3 d = path[i] - car;
        // Squared distances rank the points as true distances would, without a square root per
        // point.
        const float d2 = glm::dot(d, d);
        if (d2 < best) {  // strict: the first of equal points wins
            best = d2;
            nearest = i;
        }
    }
    Transform* t = transform();
    t->SetPosition(path[nearest]);
    // The index wraps round the path: with 10 points, nearest 8 looks at point 1. With 1 or 3
    // points it lands on the same point and ahead is zero.
    const glm::vec3 ahead = path[(nearest + 3) % path.size()] - path[nearest];
    const glm::vec3 forward = Vector3Math::RotateTowards(t->forward(), ahead, rotationSpeed * Time::deltaTime(),
                                                         std::numeric_limits<float>::infinity());
    // A zero vector gives no direction to face, so the old rotation stays.
    if (Vector3Math::SqrMagnitude(forward) > 0.f) t->SetRotation(QuaternionMath::LookRotation(forward));
}

void FollowClosestPointInPath::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("section", section);
    v("runner", runner);
    v("moveSpeed", moveSpeed);
    v("rotationSpeed", rotationSpeed);
}

LAPLINE_REGISTER_COMPONENT(FollowClosestPointInPath)

}  // namespace lapline
