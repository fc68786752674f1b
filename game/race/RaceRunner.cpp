/*
 * Keeps the lap count from StartRun onwards, with DidEndTurn judging each crossing by the time
 * since the one before.
 */
#include "game/race/RaceRunner.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"

namespace lapline {

void RaceRunner::StartRun() {
    currentTurn = 1;
    timeTurnStarted = Time::time();
    place = -1;
    hasFinished = false;
}

bool RaceRunner::DidEndTurn() {
    const float now = Time::time();
    const bool counted = !(now < timeTurnStarted + minimumTimeForATurn);
    if (counted) ++currentTurn;
    // Restarts even after a rejected crossing: with a start at 10 and a minimum of 5, crossings at
    // 14 and 16 both fail.
    timeTurnStarted = now;
    return counted;
}

LAPLINE_REGISTER_COMPONENT(RaceRunner)

}  // namespace lapline
