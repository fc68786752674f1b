#!/usr/bin/env bash
# A route drawn by a script straight across the oval's infield, through its cones: the built-in
# player only presses the controls (play, start), the car drives the drawn route into the first
# cone, crashes, and the game ends in "GAME OVER" with nothing logged at error level.
set -euo pipefail
lapline="$(realpath "$1")"
route="$(realpath "$(dirname "$0")/data/crash_route.jsonl")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    tail -n 20 "$work/err.txt"
    exit 1
}
(cd "$work" && "$lapline" --headless --seed 7 --autoplay --input "$route" --frames 900 --events e.jsonl \
    --data-dir data 2>err.txt)

# The script's pixels trace the oval framed from above, its cones at (0, ±70) in the infield.
grep -q '"event":"onWarmup".*"sections":\["SectionOval"\]' "$work/e.jsonl" ||
    fail "level 0 of seed 7 is no longer SectionOval: redraw data/crash_route.jsonl for its section"
grep -q '"event":"onRaceStarted"' "$work/e.jsonl" || fail "the scripted route did not start a race"
grep -q '^\[info\] GAME OVER$' "$work/err.txt" || fail "no GAME OVER logged"
grep -q '"event":"onGameOver"' "$work/e.jsonl" || fail "no onGameOver recorded"
if grep -q 'VICTORY' "$work/err.txt"; then fail "the crashed route won"; fi
if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi
echo "crash route passed"
