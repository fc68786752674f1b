#include "game/core/GameEventsRecorder.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/SafeFile.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"

namespace lapline {

void GameEventsRecorder::Awake() {
    if (path.empty()) path = LaunchOptions::Current().eventsFile;
    if (path.empty()) return;
    if (!core) {
        Log::Error("GameEventsRecorder " + name() + " has no core controller to record");
        return;
    }
    Ref<GameEventsRecorder> self(this);
    auto listen = [&](Event<>& event, const char* eventName) {
        event += [self, eventName] {
            if (self) self->Record(eventName);
        };
    };
    CoreController& c = *core;
    listen(c.onWarmup, "onWarmup");
    listen(c.onGameStarted, "onGameStarted");
    listen(c.onRaceStarted, "onRaceStarted");
    listen(c.onRaceCanStart, "onRaceCanStart");
    listen(c.onGameWon, "onGameWon");
    listen(c.onGameOver, "onGameOver");
    listen(c.onRevive, "onRevive");
    listen(c.onSectionCompleted, "onSectionCompleted");
    listen(c.onSectionChanged, "onSectionChanged");
}

void GameEventsRecorder::Record(const std::string& eventName, const Json& extra) {
    if (path.empty()) return;
    ResolvePending();
    Json line = Json::object();
    line["frame"] = Time::frameCount();
    // Microseconds are plenty, and read better than a widened float.
    line["time"] = std::round(static_cast<double>(Time::time()) * 1e6) / 1e6;
    line["event"] = eventName;
    line["state"] = nullptr;
    line["level"] = core ? core->CurrentLevelIdx() : 0;
    if (core && eventName == "onWarmup") {
        line["seed"] = core->CurrentSeed();
        Json names = Json::array();
        for (const auto& s : core->CurrentLevelPrefabs()) names.push_back(s ? s->gameObject()->name() : "");
        line["sections"] = names;
    }
    for (auto it = extra.begin(); it != extra.end(); ++it) line[it.key()] = it.value();
    lines.push_back(std::move(line));
}

void GameEventsRecorder::ResolvePending() {
    if (firstPending == lines.size()) return;
    const char* state = core ? core->StateName(core->GameStateMachine.CurrentState()) : "";
    for (; firstPending < lines.size(); ++firstPending) lines[firstPending]["state"] = state;
}

bool GameEventsRecorder::Flush() {
    if (path.empty()) return true;
    ResolvePending();
    std::string text;
    for (const auto& line : lines) text += line.dump() + "\n";
    return SafeFile::WriteAtomic(path, text);
}

LAPLINE_REGISTER_COMPONENT(GameEventsRecorder)

}  // namespace lapline
