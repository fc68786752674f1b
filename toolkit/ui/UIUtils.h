#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lapline {
class GameObject;
class Transform;
namespace ui {
class RectTransform;
}

// Placement of UI over the 3D scene, and what UI lies under a screen point.
class UIUtils {
public:
    // Puts `uiObjectToAlign` over the world position as the main camera sees it; a point behind
    // the camera (or no camera, or no canvas above the rectangle) leaves it where it is.
    static void AlignToWorldPosition(const glm::vec3& targetWorldPosition, ui::RectTransform& uiObjectToAlign);
    static void AlignToWorldObject(const Transform& worldObject, ui::RectTransform& uiObjectToAlign);

    // Whether a control (a button, toggle or input field, or an object marked with UIInputBlocker)
    // lies under the screen point `inputPos` (pixels, origin bottom-left): the game's touches
    // ignore it then.
    static bool IsInputBlocked(const glm::vec2& inputPos);
    // Whether `toSearch` is among the UI objects under `inputPos`.
    static bool DoesCoordContain(const glm::vec2& inputPos, const GameObject* toSearch);
};

}  // namespace lapline
