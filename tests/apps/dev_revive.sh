#!/usr/bin/env bash
# The developer's build (--dev) with a scripted route into the oval's cones: the built-in player
# taps the revive the game-over screen offers, sits through the placeholder video to its close
# button, and the game goes back to drawing on the same section: the bot draws a new route
# itself, starts it, and the race goes on (laps after the revive), with nothing logged at error.
set -euo pipefail
lapline="$(realpath "$1")"
route="$(realpath "$(dirname "$0")/data/crash_route.jsonl")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    grep -v '"event":"lap"\|"event":"finish"' "$work/e.jsonl" | tail -n 20 || true
    tail -n 20 "$work/err.txt"
    exit 1
}
# A player of the control cohort: rewarded videos are offered to it.
mkdir -p "$work/data"
echo '{"Vornak_BrelvikAdapter_Current_Cohort":{"type":"string","value":"Control"}}' >"$work/data/prefs.json"
(cd "$work" && "$lapline" --headless --seed 7 --dev --autoplay --input "$route" --frames 2600 --events e.jsonl \
    --data-dir data 2>err.txt)

# The line number of the first event matching $1 after line $2 (0: none).
after() {
    local n
    n=$(tail -n +"$(($2 + 1))" "$work/e.jsonl" | grep -n -m1 "$1" | cut -d: -f1 || true)
    [ -n "$n" ] && echo $(($2 + n)) || echo 0
}
at=0
for step in '"event":"onGameOver"' '"event":"onShow".*"menu":"GameOver"' \
    '"control":"UIRoot/GameOver/Panel/RespawnCont/ReviveButton"' '"control":"Ads/Development/Rewarded/Finish"' \
    '"event":"onRevive"' '"event":"onRaceCanStart"' '"control":"UIRoot/Hud/Drawing/StartHint"' \
    '"event":"onRaceStarted"' '"event":"lap".*"player":true'; do
    next=$(after "$step" "$at")
    [ "$next" -gt 0 ] || fail "after line $at of the events, no $step"
    at=$next
done
grep -q '^\[info\] Development rewarded video "Revive"$' "$work/err.txt" || fail "no revive video was asked of the bridge"
if grep -q '"control":"UIRoot/GameOver/Panel/RespawnCont/NoThanksButton"' "$work/e.jsonl"; then
    fail "the player who watches videos declined the revive"
fi
[ "$(grep -c '"event":"onGameOver"' "$work/e.jsonl")" -eq 1 ] || fail "the revived car crashed again"
if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi
echo "dev revive passed"
