#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace lapline {

class Animator;
class Collider;
class CoreDef;
class FX;
class PathGenerator;
class RaceDrawer;
class SeededRandom;
class SplineRunner;
class Trajectory;
class TrajectoryMeshGenerator;

using SplineRunnerEvent = Event<SplineRunner*>;

// One authored piece of track, instantiated for each game by the core controller: it builds its
// road from its trajectory, places the cars on its starting slots (the player's car in the middle
// one), computes the centre path, starts the race with the drawn route, counts laps at its
// finish line, ranks the finishers and reports its cars' finishes and crashes through events.
// It drives its camera animation with the booleans "IsRaceOnGoing", "IsGameOver" and "IsWin",
// which it only ever sets to true.
class Section : public Behaviour {
    LAPLINE_COMPONENT(Section, Behaviour)
public:
    // Authored.
    int difficulty = 0;  // difficulty class of the level generator's pools
    float pisteWidth = 90.f;
    Ref<Trajectory> path;                         // the track spline
    Ref<PathGenerator> pathGenerator;             // waypoint paths along the track
    Ref<TrajectoryMeshGenerator> meshGenerator;   // the road mesh and its collider
    glm::vec2 offsetPathMinMax{0.f};  // offset range of each curve of a computer car's path
    Ref<Transform> checkpointPosition;
    Ref<Transform> positionsContainer;         // its direct children are the starting slots
    Ref<Transform> followExactDriverPosition;  // attached to the player's car at set-up
    float curveWidthWhileDrawing = 10.f;
    float curveWidthWhileRacing = 5.f;
    int turnsToDo = 3;
    Ref<FX> fxEndTurn;         // played at the line when the player completes a lap
    Ref<Animator> cameraAnim;  // the section's camera animation
    Ref<GameObject> finishLine;  // the route's start and end; its forward orients the lap effect

    // A car finished the race; crossed the line in a crossing that counts; crashed.
    SplineRunnerEvent onRunnerWin;
    SplineRunnerEvent onRunnerEndTurn;
    SplineRunnerEvent onRunnerDidCrash;

    // Run time.
    std::vector<glm::vec3> basePath;  // centre path of the track
    Ref<SplineRunner> player;
    std::vector<Ref<SplineRunner>> drivers;  // every car, in slot order
    int nbRunnerFinished = 0;
    bool isRaceStarted = false;

    // Builds the road, then creates the cars beside the section (under its parent), one per
    // slot: the player's car in slot count / 2, computer cars drawn from the skins without
    // repetition until all are used, every car on the player's RacerDef and on its own offset
    // path; then computes the centre path.
    void Setup(const CoreDef& def, SeededRandom& random);
    // The player's car takes the drawer's smoothed route; every car starts with a fresh lap record.
    void StartRace(const RaceDrawer& drawer);

    glm::vec3 GetStartPosition() const;
    glm::vec3 GetEndPosition() const { return GetStartPosition(); }
    // The checkpoint marker when set, else the middle of the centre path, else the middle control
    // point of the trajectory (in world space).
    glm::vec3 GetCheckpointPosition() const;

    // The finish line's trigger reports every collider that enters it here: a car's crossing
    // counts a lap (at most one per RaceRunner::minimumTimeForATurn) and may finish its race.
    void DidEnterStart(Collider* collider);
    void DidExitStart(Collider*) {}
    // Called by a car that crashes.
    void DidCrash(SplineRunner* runner);

    // Debug aid: the game restarts, at the next frame, on this section alone.
    void Test() { TestSection(this); }
    // When the scene has an AppController: `section` becomes the next level's only middle section
    // and the application controller restarts the game. A copy the game made for the level being
    // played is refused (logged): the restart releases it before the level is generated.
    static void TestSection(Section* section);

    void Fields(FieldVisitor& v) override;

private:
    void PlaceCars(const CoreDef& def, SeededRandom& random);
    void DidWin(SplineRunner* runner);
    void SetCameraBool(const char* name);

    SeededRandom* random = nullptr;  // the game's generator, owned by the core controller
};

}  // namespace lapline
