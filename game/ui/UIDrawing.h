#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace lapline {

class Animator;
class CoreController;
class CoreDef;
class RaceDrawer;
namespace ui {
class RectTransform;
}

// The drawing guide of the permanent HUD: while the player draws a section's route it shows the
// start marker, a checkpoint marker kept over the checkpoint, and a finger that runs along the
// section's centre path at twice the car's boosted top speed, showing the gesture. Start marker
// and finger hide while the finger is down and come back when it lifts; the checkpoint marker
// hides once the route has passed it. When the route is complete the guide offers two controls,
// start the race and redraw; it hides when the race starts.
class UIDrawing : public Behaviour {
    LAPLINE_COMPONENT(UIDrawing, Behaviour)
public:
    Ref<ui::RectTransform> start;       // authored
    Ref<ui::RectTransform> checkpoint;  // authored
    Ref<ui::RectTransform> finger;      // authored
    Ref<ui::RectTransform> startHint;   // authored
    Ref<ui::RectTransform> retryHint;   // authored
    Ref<CoreController> core;           // authored
    Ref<RaceDrawer> drawer;
    int currentWayPointIndex = 0;
    glm::vec3 currentPointToTarget{0.f};

    // Follows the core's warm-ups, race starts, revives and completed drawings (called by the HUD).
    void Setup();
    // For the start control.
    void StartRace();
    // For the redraw control (with true): the guide, and with `notifyCore` the game, go back to
    // drawing.
    void StartRedraw(bool notifyCore);

    void DidWarmup();
    void DidRaceStart();
    void DidRevive();
    void OnRaceCanStart();
    void OnDrawStart();
    void OnDrawStop();
    void OnCheckPointValidated();

    void LateUpdate() override;
    void Fields(FieldVisitor& v) override;

    // The finger's step over one frame of `deltaTime` seconds.
    void UpdateFingerToPath(float deltaTime);

private:
    void PlaceAt(ui::RectTransform* rect, const glm::vec3& world) const;
    void ResetFinger();
    static void SetActive(ui::RectTransform* rect, bool on);

    Event<>::Id checkpointSub_ = 0, drawStartSub_ = 0, drawStopSub_ = 0;
};

// A picture of a hand under the player's finger while the screen is touched, when the core
// definitions ask for it (screen recordings).
class UIDisplayOnTouch : public Behaviour {
    LAPLINE_COMPONENT(UIDisplayOnTouch, Behaviour)
public:
    std::shared_ptr<CoreDef> coreDef;   // authored: its showHumanHand switches the feature
    Ref<Animator> humanHandAnim;        // authored: boolean "IsVisible", on the hand picture
    bool isShown = false;

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
