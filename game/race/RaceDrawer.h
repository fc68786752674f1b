#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/CoreBehaviour.h"
#include "game/race/IInputsListener.h"
#include "game/track/Chaikin.h"

namespace lapline {

class CoreController;
class LineRenderer;

// Captures the route the player draws: touches are cast from the main camera onto the ground
// plane and appended while a line shows them; the route is valid once it has passed the
// checkpoint (or gone far enough from its start) and come back near its first point, and is then
// closed, thinned and smoothed. Lifting the finger before that throws the route away. The touch
// listener of the drawing state; once a route is complete it draws nothing until Redraw.
class RaceDrawer : public CoreBehaviour, public IInputsListener {
    LAPLINE_COMPONENT(RaceDrawer, CoreBehaviour)
public:
    // Authored.
    Ref<LineRenderer> lineRenderer;       // shows the route
    glm::vec3 lineOffset{0.f, 2.f, 0.f};  // lifts the shown line above the road
    Chaikin::Def smoothPathDef;
    float minDistancePreSmooth = 5.f;   // not read: the thinning distance is fixed at 5
    float minDistancePostSmooth = 5.f;  // not read
    float widthMultiplier = 0.001f;     // not read
    float minDistanceToValidatePoint = 45.f;  // radius of the checkpoint and closing tests

    Event<> OnDrawDone;             // the route is complete
    Event<> OnCheckpointValidated;  // the route has passed the checkpoint
    Event<> OnFailDraw;             // never raised
    Event<> OnDrawNotFinished;      // a route was abandoned
    Event<> onDrawStart;            // a drawing touch began
    Event<> onDrawStop;             // a drawing touch ended without completing the route

    // Run time.
    // The drawing plane: points p with dot(xyz, p) + w = 0, here y = 0.
    glm::vec4 m_Plane{0.f, 1.f, 0.f, 0.f};
    std::optional<std::vector<glm::vec3>> path;           // raw route, in drawing order
    std::optional<std::vector<glm::vec3>> smoothed_path;  // closed, smoothed route
    bool isDrawing = false;
    bool canDraw = true;
    Ref<CoreController> core;
    // Set by the core controller at warm-up: the section's start/finish line and checkpoint.
    glm::vec3 startPosition{0.f};
    glm::vec3 checkpointPosition{0.f};
    glm::vec3 endPosition{0.f};  // not read

    bool IsCheckpointValidated() const { return isCheckpointValidated; }

    // Listens to the core's race start, takes the ground plane y = 0 and an empty line, and gets
    // ready to draw.
    void Setup(CoreController& owner);
    // Back to an empty route that may be drawn again.
    void Redraw();
    // The route exists, has at least 2 points and was closed by the end of drawing.
    bool IsPathReady() const;
    const std::optional<std::vector<glm::vec3>>& GetPath() const { return smoothed_path; }
    glm::vec3 GetStartPositionPathToContinue() const { return startPosition; }

    void InputDown(const glm::vec3& screenPosition) override;
    void InputMove(const glm::vec3& screenPosition) override;
    void InputUp() override;
    // Abandons a drawing touch in progress; a drawer that is not drawing has nothing to stop.
    void InputCancel() override;

    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

private:
    void ReSetup();
    void DidStartRace();
    // Both ends of the line get this width.
    void SetLineWidth(float width);
    void ClearLine();
    void AppendToLine(const glm::vec3& point);
    void UpdatePath(const glm::vec3& screenPosition, bool start);
    // The point of the drawing plane under a screen position; false when the ray misses it.
    bool RaycastPlane(const glm::vec3& screenPosition, glm::vec3& hit) const;
    void EndDraw();
    void DrawNotFinished();
    static void RemoveTooClose(std::vector<glm::vec3>& list);

    bool isCheckpointValidated = false;
    std::uint64_t raceStartedSubscription = 0;
};

}  // namespace lapline
