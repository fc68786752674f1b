#include "game/core/GameEventsRecorder.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/SafeFile.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {
namespace {
// Game objects at and below `t`, inactive ones included.
std::int64_t CountObjects(const Transform& t) {
    std::int64_t n = 1;
    for (int i = 0; i < t.childCount(); ++i) n += CountObjects(*t.GetChild(i));
    return n;
}
}  // namespace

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
        // What a long run must not pile up: every object in the scene, every pooled copy made.
        std::int64_t objects = 0;
        if (Scene* scene = gameObject()->scene())
            for (const auto& root : scene->roots()) objects += CountObjects(*root->transform());
        std::int64_t pooled = 0;
        if (PoolsManager* pools = PoolsManager::Instance())
            for (const auto& [id, pool] : pools->pools) pooled += pool.totalObjectsCount;
        line["objects"] = objects;
        line["pooled"] = pooled;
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
