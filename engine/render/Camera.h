#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Ray.h"

namespace lapline {

// A perspective camera looking along its object's +z. The aspect ratio comes from the picture
// being drawn (the window, or 540×960 headless). Screen points are pixels from the bottom-left,
// viewport points [0, 1] from the bottom-left; their z is the depth in front of the camera.
class Camera : public Behaviour {
    LAPLINE_COMPONENT(Camera, Behaviour)
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    ~Camera() override;
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0.f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor = Color::FromRGBA8(49, 77, 121);
    // The sky: a vertical gradient from `skyBottomColor` to `skyTopColor`.
    Color skyTopColor = Color::FromRGBA8(88, 150, 230);
    Color skyBottomColor = Color::FromRGBA8(205, 225, 245);
    // Layers this camera draws (bit n for layer n).
    std::int32_t cullingMask = -1;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 projectionMatrix() const;
    // World to camera space (left-handed: +z in front of the camera).
    glm::mat4 worldToCameraMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const { return ScreenPointToRay(glm::vec2(screen)); }
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    // The size pictures are drawn at: the render system's target, or 540×960 without one.
    static glm::ivec2 TargetSize();

private:
    bool registered_ = false;
};

}  // namespace lapline
