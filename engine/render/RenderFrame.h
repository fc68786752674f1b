#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace lapline {

class Mesh;
struct Material;

// Everything a back end needs to draw one frame from one camera. It only points at meshes and
// materials: they must outlive the Render call that reads the frame.
struct RenderFrame {
    struct Item {
        const Mesh* mesh = nullptr;
        int submesh = 0;
        const Material* material = nullptr;
        glm::mat4 model{1.f};
        // Lower first; among transparent items of equal order, farther first.
        int sortingOrder = 0;
    };

    // Keep draws over what the picture already holds (a second camera, an overlay).
    enum class Background { SolidColor, SkyGradient, Keep };

    // Camera: view and projection as CameraMath builds them (left-handed, +z forward).
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 cameraPosition{0.f};

    Background background = Background::SolidColor;
    bool clearDepth = true;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.f};
    // The sky: `skyBottom` at and below the horizon, blending to `skyTop` at 30 degrees of
    // elevation and above (a vertical gradient in the world, whatever the camera's tilt).
    glm::vec4 skyTop{0.35f, 0.58f, 0.90f, 1.f};
    glm::vec4 skyBottom{0.80f, 0.88f, 0.96f, 1.f};

    // One directional light: `lightDirection` is the way the light travels (a light pointing
    // down has (0, -1, 0)). No light when intensity is 0.
    glm::vec3 lightDirection{0.f, -1.f, 0.f};
    glm::vec3 lightColor{1.f};
    float lightIntensity = 1.f;
    glm::vec3 ambient{0.35f};

    std::vector<Item> items;
};

}  // namespace lapline
