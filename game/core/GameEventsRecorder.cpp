/*
 * Subscribes to the game's, the cars' and the screens' events and turns them into JSON lines held
 * in memory. Handlers funnel into Record, car events passing through RecordCar first to gain lap,
 * place and timing. A new line waits with a null state until ResolvePending fills it in, at the
 * next Record, in LateUpdate or in Flush. Car handlers stay attached to the sections they were
 * added to, so they compare their section with the watched one before recording.
 */
#include "game/core/GameEventsRecorder.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/SafeFile.h"
#include "game/core/CoreController.h"
#include "game/core/CoreCurrenciesController.h"
#include "game/core/Section.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "toolkit/ui/UIMenuBase.h"
#include "toolkit/ui/UIMenusController.h"
#include "game/race/RaceRunner.h"
#include "game/race/SplineRunner.h"

namespace lapline {

void GameEventsRecorder::Awake() {
    // A path set beforehand wins over the launch option. With neither, nothing below is
    // subscribed.
    if (path.empty()) path = LaunchOptions::Current().eventsFile;
    if (path.empty()) return;
    if (!core) {
        Log::Error("GameEventsRecorder " + name() + " has no core controller to record");
        return;
    }
    Ref<GameEventsRecorder> self(this);
    auto listen = [&](Event<>& event, const char* eventName) {
        // The handler holds a Ref and tests it on each call, because nothing here unsubscribes it
        // when the recorder goes away.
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
    // After the line above, so that the cars' lines follow the game's own for the same moment.
    c.onWarmup += [self] {
        if (self) self->WatchSection(self->core ? self->core->CurrentSection() : nullptr);
    };
    c.onSectionChanged += [self] {
        if (self) self->WatchSection(self->core ? self->core->CurrentSection() : nullptr);
    };
    c.onRaceStarted += [self] {
        if (self) self->OnRaceStarted();
    };
    // Every payout of the game's coins (a collect, a multiplied collect), even of none.
    if (c.currenciesController) {
        c.currenciesController->onWinCurrencies += [self](int count, Transform*) {
            if (self) self->Record("coins", Json{{"count", count}});
        };
    }
}

void GameEventsRecorder::WatchSection(Section* section) {
    // Warm-up and section change can both report the same section. Returning early then avoids a
    // second set of handlers and keeps the lap times already gathered.
    if (!section || watched.get() == section) return;
    watched = section;
    lapStartedAt.clear();
    lapRecorded.clear();
    Ref<GameEventsRecorder> self(this);
    Ref<Section> from(section);
    // A finish is raised before the crossing's lap: the lap is recorded first, then the finish.
    section->onRunnerWin += [self, from](SplineRunner* runner) {
        // A section watched earlier still holds these handlers; the comparison silences it once
        // another is watched.
        if (!self || self->watched != from) return;
        self->RecordCar("lap", runner);
        self->RecordCar("finish", runner);
    };
    section->onRunnerEndTurn += [self, from](SplineRunner* runner) {
        if (self && self->watched == from) self->RecordCar("lap", runner);
    };
    section->onRunnerDidCrash += [self, from](SplineRunner* runner) {
        if (self && self->watched == from) self->RecordCar("crash", runner);
    };
}

// With lapStartedAt empty, each car's first lap is timed from raceStartedAt. Clearing lapRecorded
// matters as much: otherwise lap 1 of the restarted race would be dropped as already recorded.
void GameEventsRecorder::OnRaceStarted() {
    // A race started again after a revive times its laps from the new start.
    raceStartedAt = Time::time();
    lapStartedAt.clear();
    lapRecorded.clear();
}

void GameEventsRecorder::RecordCar(const char* eventName, SplineRunner* runner) {
    if (!runner || !watched) return;
    // A runner that is not among the section's drivers is still reported, with slot -1.
    int slot = -1;
    for (std::size_t i = 0; i < watched->drivers.size(); ++i)
        if (watched->drivers[i].get() == runner) slot = static_cast<int>(i);
    const RaceRunner* racer = runner->racer.get();
    const int turn = racer ? racer->currentTurn : 0;
    const float now = Time::time();
    // Rounds to milliseconds after widening to double, so 21.53749 is written as 21.537.
    auto seconds = [](float s) { return std::round(static_cast<double>(s) * 1e3) / 1e3; };
    Json extra{{"car", slot}, {"name", runner->gameObject()->name()}, {"player", runner == watched->player.get()}};
    const std::string which = eventName;
    if (which == "lap") {
        // The lap just completed; a finished car crossing again completes nothing more.
        const int lap = turn - 1;
        auto recorded = lapRecorded.find(slot);
        // With currentTurn at 4 the completed lap is 3. The finish handler records it first, and
        // the end-of-turn event of the same crossing then finds 3 already stored and stops here. A
        // turn of 0 or 1, or a runner without a racer, gives a lap below 1 and no line.
        if (lap < 1 || (recorded != lapRecorded.end() && recorded->second >= lap)) return;
        lapRecorded[slot] = lap;
        const auto started = lapStartedAt.find(slot);
        // For a race started at 10 s, a first crossing at 32.5 gives a lap of 22.5 s. The next at
        // 54 is measured from 32.5 and gives 21.5 s.
        const float from = started == lapStartedAt.end() ? raceStartedAt : started->second;
        lapStartedAt[slot] = now;
        extra["lap"] = lap;
        extra["lap_s"] = seconds(now - from);
        extra["place"] = racer ? racer->place : -1;
    } else if (which == "finish") {
        extra["lap"] = turn - 1;
        extra["place"] = racer ? racer->place : -1;
        extra["race_s"] = seconds(now - raceStartedAt);
    } else {
        // A crash happens during a lap, so the current turn is used as it is, without the
        // subtraction made for completed laps.
        extra["lap"] = turn;
        extra["place"] = racer ? racer->place : -1;
    }
    Record(eventName, extra);
}

void GameEventsRecorder::Record(const std::string& eventName, const Json& extra) {
    if (path.empty()) return;
    // Must come before the new line is added: the lines already waiting take the state the game
    // has reached by now, while the new one has to wait for its own.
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
    // Extra members are copied last, so one that shares a name with a standard member replaces it.
    // The exception is "state", which ResolvePending overwrites later.
    for (auto it = extra.begin(); it != extra.end(); ++it) line[it.key()] = it.value();
    lines.push_back(std::move(line));
}

std::string GameEventsRecorder::PathOf(const GameObject& object) {
    std::string path = object.name();
    // Walks up the parents and puts each name in front: Play under Panel under Canvas gives
    // "Canvas/Panel/Play".
    for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void GameEventsRecorder::WatchUI(GameObject& uiRoot) {
    Ref<GameEventsRecorder> self(this);
    for (UIMenuBase* menu : uiRoot.GetComponentsInChildren<UIMenuBase>(/*includeInactive=*/true)) {
        // The pointer serves only as an identity in shownMenus and is not dereferenced, so the set
        // needs no live menu behind it.
        const Object* key = menu;
        // Only changes count: the menus are all hidden once at start, and shown again when shown.
        menu->onShow += [self, key](const std::string& name) {
            if (self && self->shownMenus.insert(key).second) self->Record("onShow", Json{{"menu", name}});
        };
        menu->onHide += [self, key](const std::string& name) {
            if (self && self->shownMenus.erase(key) > 0) self->Record("onHide", Json{{"menu", name}});
        };
    }
    for (ui::Button* button : uiRoot.GetComponentsInChildren<ui::Button>(/*includeInactive=*/true)) {
        Ref<GameObject> object(button->gameObject());
        button->onClick += [self, object] {
            // The path is built at the moment of the click, so it reflects where the object sits
            // then, not where it was when watching began.
            if (self && object) self->Record("click", Json{{"control", PathOf(*object)}});
        };
    }
    for (ui::Toggle* toggle : uiRoot.GetComponentsInChildren<ui::Toggle>(/*includeInactive=*/true)) {
        Ref<GameObject> object(toggle->gameObject());
        toggle->onValueChanged += [self, object](bool on) {
            if (self && object) self->Record("click", Json{{"control", PathOf(*object)}, {"isOn", on}});
        };
    }
}

void GameEventsRecorder::ResolvePending() {
    if (firstPending == lines.size()) return;
    const char* state = core ? core->StateName(core->GameStateMachine.CurrentState()) : "";
    for (; firstPending < lines.size(); ++firstPending) lines[firstPending]["state"] = state;
}

// Rewrites the file from the full list, which is not emptied, so flushing at quit and again on
// destruction loses nothing. Without a path there is nothing to write, and that counts as success.
bool GameEventsRecorder::Flush() {
    if (path.empty()) return true;
    // Lines recorded since the last update would otherwise be written with a null state.
    ResolvePending();
    std::string text;
    for (const auto& line : lines) text += line.dump() + "\n";
    return SafeFile::WriteAtomic(path, text);
}

LAPLINE_REGISTER_COMPONENT(GameEventsRecorder)

}  // namespace lapline
