#pragma once
#include "engine/core/Component.h"

namespace lapline {

// A car's race record: the lap it drives and its finish place.
class RaceRunner : public Behaviour {
    LAPLINE_COMPONENT(RaceRunner, Behaviour)
public:
    int currentTurn = 0;             // from 1 at the race start
    float timeTurnStarted = 0.f;     // game time of the last crossing, or of the start
    float minimumTimeForATurn = 5.f;  // a crossing sooner than this does not count
    int place = -1;                  // 1 for the first finisher; −1 while not finished
    bool hasFinished = false;

    void StartRun();
    // A crossing of the line: true (and one lap more) when at least minimumTimeForATurn has passed
    // since the previous crossing. Either way the window restarts now.
    bool DidEndTurn();

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("minimumTimeForATurn", minimumTimeForATurn);
    }
};

}  // namespace lapline
