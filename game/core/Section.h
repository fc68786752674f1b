#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace lapline {

class CoreDef;
class RaceDrawer;
class SeededRandom;
class SplineRunner;

using SplineRunnerEvent = Event<SplineRunner*>;

// One authored piece of track, instantiated for each game by the core controller: it places the
// cars on its starting slots (the player's car in the middle one), starts the race with the drawn
// route, and reports its cars' finishes and crashes through events.
class Section : public Behaviour {
    LAPLINE_COMPONENT(Section, Behaviour)
public:
    // Authored.
    int difficulty = 0;  // difficulty class of the level generator's pools
    float pisteWidth = 90.f;
    glm::vec2 offsetPathMinMax{0.f};  // lateral offset range of the computer cars' paths
    Ref<Transform> checkpointPosition;
    Ref<Transform> positionsContainer;         // its direct children are the starting slots
    Ref<Transform> followExactDriverPosition;  // attached to the player's car at set-up
    float curveWidthWhileDrawing = 10.f;
    float curveWidthWhileRacing = 5.f;
    int turnsToDo = 3;
    Ref<GameObject> finishLine;  // the route's start and end

    // A car finished the race; crossed the line; crashed.
    SplineRunnerEvent onRunnerWin;
    SplineRunnerEvent onRunnerEndTurn;
    SplineRunnerEvent onRunnerDidCrash;

    // Run time.
    std::vector<glm::vec3> basePath;  // centre path of the track
    Ref<SplineRunner> player;
    std::vector<Ref<SplineRunner>> drivers;  // every car, in slot order
    int nbRunnerFinished = 0;
    bool isRaceStarted = false;

    // Creates the cars beside the section (under its parent), one per slot: the player's car in
    // slot count / 2, computer cars drawn from the skins without repetition until all are used.
    void Setup(const CoreDef& def, SeededRandom& random);
    // The player's car takes the drawer's smoothed route; every car starts with a fresh lap record.
    void StartRace(const RaceDrawer& drawer);

    glm::vec3 GetStartPosition() const;
    glm::vec3 GetEndPosition() const { return GetStartPosition(); }
    // The checkpoint marker when set, else the middle of the centre path.
    glm::vec3 GetCheckpointPosition() const;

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
    SeededRandom* random = nullptr;  // the game's generator, owned by the core controller
};

}  // namespace lapline
