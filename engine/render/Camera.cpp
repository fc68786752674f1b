/*
 * Keeps the list of enabled cameras and turns a camera's fields and its object's transform into
 * matrices, screen points and rays. OnEnable and OnDisable maintain the list that main and
 * allCameras read. The conversions rebuild both matrices on every call and pass them to
 * CameraMath, so a changed field, a moved object or a resized target takes effect at the next
 * call.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"

namespace lapline {
namespace {
// The list holds plain pointers and owns nothing, so a camera has to leave it before it is
// destroyed; the destructor calls OnDisable for that.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

LAPLINE_REGISTER_COMPONENT(Camera)

Camera::~Camera() { Camera::OnDisable(); }

void Camera::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("depth", depth);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("skyTopColor", skyTopColor);
    v("skyBottomColor", skyBottomColor);
    v("cullingMask", cullingMask);
}

void Camera::OnEnable() {
    // Guards against a second entry when OnEnable is called twice.
    if (registered_) return;
    Enabled().push_back(this);
    registered_ = true;
}

void Camera::OnDisable() {
    if (!registered_) return;
    auto& list = Enabled();
    // Erasing keeps the order of the others, on which main's fallback to the first entry depends.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

Camera* Camera::main() {
    const auto& list = Enabled();
    for (Camera* c : list) {
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    }
    return list.empty() ? nullptr : list.front();
}

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

glm::ivec2 Camera::TargetSize() {
    if (RenderSystem* rs = RenderSystem::Current()) {
        glm::ivec2 s = rs->backend().TargetSize();
        // A target with a zero side is refused, as aspect would otherwise divide by zero.
        if (s.x > 0 && s.y > 0) return s;
    }
    return {540, 960};
}

int Camera::pixelWidth() const { return TargetSize().x; }
int Camera::pixelHeight() const { return TargetSize().y; }

float Camera::aspect() const {
    const glm::ivec2 s = TargetSize();
    // Converted before dividing: the 540×960 fallback gives 0.5625, where integer division would
    // give 0.
    return float(s.x) / float(s.y);
}

glm::mat4 Camera::projectionMatrix() const {
    return CameraMath::Projection(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    return CameraMath::View(transform()->position(), transform()->rotation());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return CameraMath::WorldToScreenPoint(worldToCameraMatrix(), projectionMatrix(), glm::vec2(TargetSize()), world);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    return CameraMath::WorldToViewportPoint(worldToCameraMatrix(), projectionMatrix(), world);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return CameraMath::ScreenToWorldPoint(worldToCameraMatrix(), projectionMatrix(), glm::vec2(TargetSize()), screen);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    return CameraMath::ViewportToWorldPoint(worldToCameraMatrix(), projectionMatrix(), viewport);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return CameraMath::ScreenPointToRay(worldToCameraMatrix(), projectionMatrix(), glm::vec2(TargetSize()), screen);
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    return CameraMath::ViewportPointToRay(worldToCameraMatrix(), projectionMatrix(), viewport);
}

}  // namespace lapline
