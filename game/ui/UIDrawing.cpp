/*
 * Switches the drawing markers on and off as the core controller and the current drawer raise
 * events, and moves the checkpoint marker and the finger each frame. Setup subscribes to the core;
 * each warm-up then attaches to the current drawer and restarts the guide. The finger's position
 * is kept in world space and projected to the screen when placed. A second, independent component
 * moves a hand picture with the touch or mouse.
 */
#include "game/ui/UIDrawing.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/Section.h"
#include "game/race/CamController.h"
#include "game/race/RaceDrawer.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIDrawing)
LAPLINE_REGISTER_COMPONENT(UIDisplayOnTouch)

namespace {
// Bounds the search for the next path point. On a path whose points all lie within one step of the
// finger, such as a single point, the search would otherwise never end.
constexpr int kMaxSkippedPoints = 50;
}

void UIDrawing::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("start", start);
    v("checkpoint", checkpoint);
    v("finger", finger);
    v("startHint", startHint);
    v("retryHint", retryHint);
    v("core", core);
    v.Method("StartRace", [this] { StartRace(); });
    v.Method("StartRedraw", [this] { StartRedraw(true); });
}

void UIDrawing::SetActive(ui::RectTransform* rect, bool on) {
    if (rect) rect->gameObject()->SetActive(on);
}

// Each call adds the four handlers again, so it should run once per component.
void UIDrawing::Setup() {
    if (!core) {
        Log::Error("UIDrawing on \"" + name() + "\" has no core controller: the drawing guide stays off");
        return;
    }
    Ref<UIDrawing> self(this);
    core->onWarmup += [self] { if (self) self->DidWarmup(); };
    core->onRaceStarted += [self] { if (self) self->DidRaceStart(); };
    core->onRaceCanStart += [self] { if (self) self->OnRaceCanStart(); };
    // A revive sends the player back to drawing on the same section: the guide and its start
    // control come back, or the new route could never be raced.
    core->onRevive += [self] { if (self) self->DidRevive(); };
}

void UIDrawing::DidRevive() {
    // DidRaceStart switched this object off, so it has to be switched on again before the markers
    // can show.
    gameObject()->SetActive(true);
    // The core raised this event itself, so it is not told to redraw.
    StartRedraw(false);
}

void UIDrawing::StartRace() {
    if (core) core->StartRace();
}

void UIDrawing::DidWarmup() {
    gameObject()->SetActive(true);
    RaceDrawer* current = core ? core->CurrentDrawer() : nullptr;
    // An unchanged drawer keeps its subscriptions; subscribing again at each warm-up would run
    // every handler twice. On a change, the old drawer is released before the new one is stored.
    if (!drawer || drawer.get() != current) {
        if (RaceDrawer* old = drawer.get()) {
            old->OnCheckpointValidated.Unsubscribe(checkpointSub_);
            old->onDrawStart.Unsubscribe(drawStartSub_);
            old->onDrawStop.Unsubscribe(drawStopSub_);
        }
        drawer = current;
        if (current) {
            Ref<UIDrawing> self(this);
            checkpointSub_ = current->OnCheckpointValidated.Subscribe([self] { if (self) self->OnCheckPointValidated(); });
            drawStartSub_ = current->onDrawStart.Subscribe([self] { if (self) self->OnDrawStart(); });
            drawStopSub_ = current->onDrawStop.Subscribe([self] { if (self) self->OnDrawStop(); });
        }
    }
    ResetFinger();
    StartRedraw(false);
}

// Puts the finger back on the first path point. Without a path the index is still reset, but the
// last target position stays.
void UIDrawing::ResetFinger() {
    currentWayPointIndex = 0;
    const Section* section = core ? core->CurrentSection() : nullptr;
    if (!section || section->basePath.empty()) return;
    currentPointToTarget = section->basePath[0];
    PlaceAt(finger.get(), currentPointToTarget);
}

void UIDrawing::StartRedraw(bool notifyCore) {
    SetActive(checkpoint.get(), true);
    SetActive(start.get(), true);
    const bool useCheckpoints = core && core->def && core->def->player.useCheckpoints;
    // The marker was switched on just above, so this has the last word when checkpoints are
    // disabled.
    if (!useCheckpoints) SetActive(checkpoint.get(), false);
    SetActive(startHint.get(), false);
    SetActive(retryHint.get(), false);
    SetActive(finger.get(), true);
    if (notifyCore && core) core->StartRedraw();
    // This comes after the core's redraw so that the finger starts from the section that is
    // current by then.
    ResetFinger();
}

void UIDrawing::DidRaceStart() { gameObject()->SetActive(false); }

void UIDrawing::OnRaceCanStart() {
    SetActive(start.get(), false);
    SetActive(finger.get(), false);
    SetActive(checkpoint.get(), false);
    SetActive(startHint.get(), true);
    SetActive(retryHint.get(), true);
}

void UIDrawing::OnDrawStart() {
    Log::Info("ui ondrawstart");
    SetActive(start.get(), false);
    SetActive(finger.get(), false);
}

void UIDrawing::OnDrawStop() {
    Log::Info("ui ondrawstop");
    SetActive(start.get(), true);
    SetActive(finger.get(), true);
}

void UIDrawing::OnCheckPointValidated() { SetActive(checkpoint.get(), false); }

void UIDrawing::PlaceAt(ui::RectTransform* rect, const glm::vec3& world) const {
    if (!rect || !core || !core->cam || !core->cam->cam) return;
    const glm::vec3 screen = core->cam->cam->WorldToScreenPoint(world);
    // Under a screen overlay canvas, world space is screen pixels.
    rect->transform()->SetPosition(glm::vec3(screen.x, screen.y, 0.f));
}

// Projects both markers again each frame, which keeps them over their world positions while the
// camera moves.
void UIDrawing::LateUpdate() {
    const Section* section = core ? core->CurrentSection() : nullptr;
    if (!section) return;
    PlaceAt(checkpoint.get(), section->GetCheckpointPosition());
    UpdateFingerToPath(Time::deltaTime());
}

// Moves the finger along the path by one step and wraps from the last point to the first. It does
// nothing while the finger is hidden, so the run resumes where it stopped unless ResetFinger
// intervenes.
void UIDrawing::UpdateFingerToPath(float deltaTime) {
    const Section* section = core ? core->CurrentSection() : nullptr;
    if (!section || section->basePath.empty() || !finger || !finger->gameObject()->activeInHierarchy()) return;
    const auto& path = section->basePath;
    const int count = static_cast<int>(path.size());
    const RacerDef* racer = core->def ? &core->def->player.racerDef : nullptr;
    // With speed.y 20, boostSpeed 10 and a frame of 0.02 seconds, the step is 30 * 0.02 * 2 = 1.2
    // units. Without core definitions it is 0 and the finger does not advance.
    const float step = racer ? (racer->speed.y + racer->boostSpeed) * deltaTime * 2.f : 0.f;
    // Brings any index into 0 to count - 1, including one left from a longer path: with 5 points,
    // 7 becomes 2 and -1 becomes 4.
    currentWayPointIndex = ((currentWayPointIndex % count) + count) % count;
    glm::vec3 target = path[currentWayPointIndex];
    const glm::vec3 toTarget = target - currentPointToTarget;
    const float distance = glm::length(toTarget);
    // A target within one step is reached exactly instead of overshot, and the zero test keeps the
    // division away from a zero length.
    currentPointToTarget = distance <= step || distance <= 0.f ? target : currentPointToTarget + toTarget / distance * step;
    PlaceAt(finger.get(), currentPointToTarget);
    // Skips points closer than one step, since stopping at each would slow the finger on dense
    // paths. With points 0.5 apart on a straight line and a step of 1.2, a finger on point 0
    // passes over points 1 and 2 and aims at point 3, 1.5 away.
    for (int i = 0; i < kMaxSkippedPoints; ++i) {
        if (!(step > glm::distance(currentPointToTarget, target))) break;
        currentWayPointIndex = (currentWayPointIndex + 1) % count;
        target = path[currentWayPointIndex];
    }
}

void UIDisplayOnTouch::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("coreDef", coreDef);
    v("humanHandAnim", humanHandAnim);
}

void UIDisplayOnTouch::Start() {
    isShown = false;
    // The animator and isShown must start out equal, because Update writes to the animator only
    // when the state changes.
    if (humanHandAnim) humanHandAnim->SetBool("IsVisible", false);
}

void UIDisplayOnTouch::Update() {
    bool pressed = false;
    if (coreDef && coreDef->showHumanHand) {
        glm::vec2 at = Input::mousePosition();
        // A touch takes precedence over the mouse, which is read only when there are no touches.
        if (Input::touchCount() > 0) {
            pressed = true;
            at = Input::GetTouch(0).position;
        } else {
            pressed = Input::GetMouseButton(0);
        }
        if (humanHandAnim) humanHandAnim->transform()->SetPosition(glm::vec3(at, 0.f));
    }
    // With the feature off, pressed stays false, so a hand that is still showing gets hidden.
    if (pressed != isShown) {
        if (humanHandAnim) humanHandAnim->SetBool("IsVisible", pressed);
        isShown = pressed;
    }
}

}  // namespace lapline
