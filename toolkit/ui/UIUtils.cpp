/*
 * Places UI rectangles over points of the 3D scene and answers what lies under a screen point.
 * Alignment goes from world to viewport to canvas units, then to a position local to the
 * rectangle's parent. Both point queries share one raycast helper and differ only in what they
 * look for among the hits.
 */
#include "toolkit/ui/UIUtils.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "toolkit/ui/UIInputBlocker.h"

namespace lapline {
namespace {
// The objects hit at a point; kept between calls, as the input dispatch asks every frame.
std::vector<GameObject*>& Hits(const glm::vec2& inputPos) {
    // The next call overwrites this list, so a caller must finish with the returned reference
    // first.
    static std::vector<GameObject*> hits;
    // Cleared before the lookup, so without an event system the result is empty, not the previous
    // hits.
    hits.clear();
    if (ui::UIEventSystem* events = ui::UIEventSystem::Current()) events->RaycastAll(inputPos, hits);
    return hits;
}
}  // namespace

void UIUtils::AlignToWorldPosition(const glm::vec3& targetWorldPosition, ui::RectTransform& rect) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const glm::vec3 v = camera->WorldToViewportPoint(targetWorldPosition);
    if (v.z <= 0.f) return;
    ui::Canvas* canvas = rect.canvas();
    if (!canvas || !canvas->rectTransform()) return;
    const Transform* c = canvas->transform();
    const glm::vec2 s = canvas->rectTransform()->GetRect().size();
    // Viewport 0..1 becomes an offset from the canvas centre: (0.75, 0.5) on 800x600 gives (600,
    // 300) - (400, 300) = (200, 0).
    const glm::vec2 a = glm::vec2(v.x * s.x, v.y * s.y) - s * 0.5f;
    const Transform* parent = rect.transform()->parent();
    const glm::vec3 parentPosition = parent ? parent->position() : glm::vec3(0.f);
    const float scale = c->lossyScale().x != 0.f ? c->lossyScale().x : 1.f;
    // The parent's world offset is divided by the canvas scale to match those units: 100 at scale
    // 2 is 50, so an x of 200 becomes local 150.
    const glm::vec2 o = glm::vec2(parentPosition - c->position()) / scale;
    rect.transform()->SetLocalPosition(glm::vec3(a - o, 0.f));
}

void UIUtils::AlignToWorldObject(const Transform& worldObject, ui::RectTransform& uiObjectToAlign) {
    AlignToWorldPosition(worldObject.position(), uiObjectToAlign);
}

bool UIUtils::IsInputBlocked(const glm::vec2& inputPos) {
    const auto& hits = Hits(inputPos);
    return std::any_of(hits.begin(), hits.end(), [](GameObject* go) {
        // Every control (buttons, toggles, input fields), not buttons alone: a tap on a switch of
        // the settings must not start a drawing either.
        return go->GetComponent<ui::Selectable>() || go->GetComponent<UIInputBlocker>();
    });
}

bool UIUtils::DoesCoordContain(const glm::vec2& inputPos, const GameObject* toSearch) {
    if (!toSearch) return false;
    const auto& hits = Hits(inputPos);
    return std::find(hits.begin(), hits.end(), toSearch) != hits.end();
}

}  // namespace lapline
