#include "game/race/CameraPoses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/anim/AnimatedProperties.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/QuaternionMath.h"
#include "engine/render/Camera.h"
#include "game/core/Section.h"

namespace lapline {
namespace {

[[maybe_unused]] const bool kWeights =
    AnimatedProperties::RegisterFloat<CameraPoses>(
        "overviewWeight", [](CameraPoses& p) { return p.overviewWeight; },
        [](CameraPoses& p, float w) { p.overviewWeight = w; }) &&
    AnimatedProperties::RegisterFloat<CameraPoses>(
        "chaseWeight", [](CameraPoses& p) { return p.chaseWeight; }, [](CameraPoses& p, float w) { p.chaseWeight = w; }) &&
    AnimatedProperties::RegisterFloat<CameraPoses>(
        "winWeight", [](CameraPoses& p) { return p.winWeight; }, [](CameraPoses& p, float w) { p.winWeight = w; }) &&
    AnimatedProperties::RegisterFloat<CameraPoses>(
        "crashWeight", [](CameraPoses& p) { return p.crashWeight; }, [](CameraPoses& p, float w) { p.crashWeight = w; });

}  // namespace

void CameraPoses::Awake() {
    if (!section) section = GetComponentInParent<Section>(true);
}

void CameraPoses::UpdatePathBounds(const std::vector<glm::vec3>& path) const {
    if (path.size() == boundsPath_.size() && std::memcmp(path.data(), boundsPath_.data(), path.size() * sizeof(glm::vec3)) == 0)
        return;
    boundsPath_.assign(path.begin(), path.end());
    glm::vec3 lo = path.front(), hi = lo;
    for (const glm::vec3& p : path) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    boundsLo_ = lo;
    boundsHi_ = hi;
}

bool CameraPoses::LoopBounds(glm::vec3& centre, float& halfX, float& halfZ) const {
    if (!section || section->basePath.empty()) return false;
    UpdatePathBounds(section->basePath);
    const glm::vec3 lo = boundsLo_, hi = boundsHi_;
    const float around = section->pisteWidth * 0.5f + overviewMargin;
    centre = glm::vec3((lo.x + hi.x) * 0.5f, 0.f, (lo.z + hi.z) * 0.5f);
    halfX = (hi.x - lo.x) * 0.5f + around;
    halfZ = (hi.z - lo.z) * 0.5f + around;
    return true;
}

float CameraPoses::FitDistance(float halfX, float halfZ, float fovDegrees, float aspect) {
    const float tanHalf = std::tan(fovDegrees * 0.5f * Mathf::kDeg2Rad);
    if (tanHalf <= 0.f || aspect <= 0.f) return 0.f;
    return std::max(halfZ / tanHalf, halfX / (tanHalf * aspect));
}

CameraPoses::Pose CameraPoses::LookingAt(const glm::vec3& position, const glm::vec3& target) {
    return Pose{position, QuaternionMath::LookRotation(target - position)};
}

CameraPoses::Pose CameraPoses::Overview(float fovDegrees, float aspect) const {
    glm::vec3 centre;
    float halfX = 0.f, halfZ = 0.f;
    if (!LoopBounds(centre, halfX, halfZ)) return Pose{transform()->position(), QuaternionMath::Euler(90.f, 0.f, 0.f)};
    const float height = FitDistance(halfX, halfZ, fovDegrees, aspect);
    // Straight down with +z up the screen and +x to the right.
    static const glm::quat kLookingDown = QuaternionMath::LookRotation(glm::vec3(0.f, -1.f, 0.f), glm::vec3(0.f, 0.f, 1.f));
    return Pose{centre + glm::vec3(0.f, height, 0.f), kLookingDown};
}

CameraPoses::Pose CameraPoses::Crash(float fovDegrees, float aspect) const {
    glm::vec3 centre;
    float halfX = 0.f, halfZ = 0.f;
    if (!LoopBounds(centre, halfX, halfZ)) return Overview(fovDegrees, aspect);
    const float distance = FitDistance(halfX, halfZ, fovDegrees, aspect) * crashZoom;
    const float pitch = crashPitch * Mathf::kDeg2Rad;
    const glm::vec3 back(0.f, std::sin(pitch), -std::cos(pitch));
    return LookingAt(centre + back * distance, centre);
}

bool CameraPoses::Evaluate(const Camera& cam, const glm::vec3& rigPosition, Pose& out) const {
    const float fov = cam.fieldOfView;
    const float aspect = cam.aspect();
    struct Weighted {
        float weight;
        Pose pose;
    };
    // Only the poses that count are computed.
    Weighted parts[4];
    int n = 0;
    if (overviewWeight > 0.f) parts[n++] = {overviewWeight, Overview(fov, aspect)};
    if (chaseWeight > 0.f) parts[n++] = {chaseWeight, LookingAt(rigPosition + chaseOffset, rigPosition)};
    if (winWeight > 0.f) parts[n++] = {winWeight, LookingAt(rigPosition + winOffset, rigPosition)};
    if (crashWeight > 0.f) parts[n++] = {crashWeight, Crash(fov, aspect)};
    if (n == 0) return false;

    // Positions: the weighted mean. Rotations: folded in one by one, each by its share of the
    // weight so far, which gives every pose its weight whatever the order.
    float total = 0.f;
    glm::vec3 position(0.f);
    glm::quat rotation = parts[0].pose.rotation;
    for (int i = 0; i < n; ++i) {
        total += parts[i].weight;
        position += parts[i].pose.position * parts[i].weight;
        if (i > 0) rotation = QuaternionMath::Slerp(rotation, parts[i].pose.rotation, parts[i].weight / total);
    }
    out.position = position / total;
    out.rotation = rotation;
    return true;
}

void CameraPoses::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("section", section);
    v("overviewMargin", overviewMargin);
    v("chaseOffset", chaseOffset);
    v("winOffset", winOffset);
    v("crashZoom", crashZoom);
    v("crashPitch", crashPitch);
    v("overviewWeight", overviewWeight);
    v("chaseWeight", chaseWeight);
    v("winWeight", winWeight);
    v("crashWeight", crashWeight);
}

LAPLINE_REGISTER_COMPONENT(CameraPoses)

}  // namespace lapline
