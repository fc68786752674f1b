#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class CoreController;
class Section;
class SplineRunner;

// Records every event of the core controller as one JSON object a line (the executable's
// --events FILE): {"frame", "time" (game time), "event", "state", "level"}, plus "seed" and
// "sections" (the level's section templates) on "onWarmup". "state" is the state the game is in
// once the raising operation has moved on: it is read at the next recorded event, or after the
// frame's updates, whichever comes first. Each car of the race adds its own lines: "lap" at every
// counted crossing of the line ("car": its slot, "name", "player", "lap": the lap completed,
// "lap_s": its time), "finish" when it completes its laps (also "place" and "race_s") and
// "crash" (with the lap it was driving). Lines are kept in memory and the file is written whole
// (crash-safe) when the application quits or the recorder is destroyed.
class GameEventsRecorder : public Behaviour {
    LAPLINE_COMPONENT(GameEventsRecorder, Behaviour)
public:
    Ref<CoreController> core;
    // The file; taken from --events when empty at creation. Nothing is recorded without one.
    std::string path;

    // Records an event by name; `extra` members are appended to the line. Other controllers
    // record their own events through it.
    void Record(const std::string& eventName, const Json& extra = Json::object());
    // Records the screens below `uiRoot` (inactive ones too): {"event": "onShow" | "onHide",
    // "menu": the menu's object name} when a hidden menu is shown or a shown one hidden, and
    // {"event": "click", "control": the object's path from the scene root} when a button is
    // clicked or a toggle switched (with "isOn").
    void WatchUI(GameObject& uiRoot);
    // An object's path from the scene root, names joined by '/'.
    static std::string PathOf(const GameObject& object);

    // Writes every line recorded so far to the file.
    bool Flush();

    void Awake() override;
    void LateUpdate() override { ResolvePending(); }
    void OnApplicationQuit() override { Flush(); }
    void OnDestroy() override { Flush(); }

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("core", core);
    }

private:
    void ResolvePending();
    // The cars of the section just warmed up report their laps, finishes and crashes.
    void WatchSection(Section* section);
    void OnRaceStarted();
    void RecordCar(const char* eventName, SplineRunner* runner);

    Ref<Section> watched;
    float raceStartedAt = 0.f;
    // Per car (by slot): the game time of its last counted crossing, and the last lap recorded.
    std::map<int, float> lapStartedAt;
    std::map<int, int> lapRecorded;

    std::vector<Json> lines;
    std::size_t firstPending = 0;  // lines from here on still wait for their state
    std::set<const Object*> shownMenus;
};

}  // namespace lapline
