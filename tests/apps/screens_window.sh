#!/usr/bin/env bash
# A person plays in a window (Xvfb) with real pointer events from the X server (xdotool): the main
# menu's PLAY, a route drawn with the mouse from the start line round the oval through the
# checkpoint and back, START THE RACE, the button held to boost through the race, and the result
# screen's way out (continue after a win, retry after a crash). The events file shows the screens
# and the clicks in that order.
set -euo pipefail
lapline="$(realpath "$1")"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/play.sh" <<'PLAY'
set -euo pipefail
lapline="$1"; work="$2"
"$lapline" --window 540x960 --seed 7 --data-dir "$work/data" --events "$work/e.jsonl" --frames 20000 \
  2>"$work/err.txt" & game=$!
id=""
for i in $(seq 100); do
  sleep 0.1; id=$(xdotool search --name "^Lapline\$" 2>/dev/null | head -1) && [ -n "$id" ] && break
done
[ -n "$id" ] || { echo "no game window"; kill $game; exit 1; }
wait_log() {  # a log line, up to N tenths of a second
  for i in $(seq "$2"); do grep -q "$1" "$work/err.txt" && return 0; sleep 0.1; done; return 1
}
at() { xdotool mousemove --window "$id" "$1" "$2"; }
sleep 2
# PLAY, at the bottom of the main menu (window pixels from the top-left).
at 270 720; sleep 0.1; xdotool click 1
sleep 2.5  # the camera settles on the loop
# The route: from the chequered line up the right straight, over the top bend, down the left
# straight through the checkpoint, round the bottom bend and up to the line again.
python3 - >"$work/route.txt" <<'ROUTE'
import math
pts = [(442, 490 - t) for t in range(0, 190, 8)]
pts += [(270 + 172 * math.cos(a / 40 * math.pi), 300 - 172 * math.sin(a / 40 * math.pi)) for a in range(0, 41)]
pts += [(98, 300 + t) for t in range(0, 391, 8)]
pts += [(270 - 172 * math.cos(a / 40 * math.pi), 690 + 172 * math.sin(a / 40 * math.pi)) for a in range(0, 41)]
pts += [(442, 690 - t) for t in range(0, 221, 8)]
for x, y in pts: print(round(x), round(y))
ROUTE
read -r x y <"$work/route.txt"
at "$x" "$y"; sleep 0.1; xdotool mousedown 1
while read -r x y; do at "$x" "$y"; sleep 0.02; done <"$work/route.txt"
sleep 0.2; xdotool mouseup 1
sleep 1
# START THE RACE, then the finger held low in the middle to boost.
at 270 725; sleep 0.1; xdotool click 1
sleep 0.5
at 270 520; xdotool mousedown 1
wait_log '^\[info\] \(VICTORY\|GAME OVER\)$' 1800 || { echo "no result"; kill $game; exit 1; }
xdotool mouseup 1
sleep 6  # the result screen shows its controls
if grep -q '^\[info\] VICTORY$' "$work/err.txt"; then at 270 810; else at 270 660; fi
sleep 0.1; xdotool click 1
sleep 1.5
kill -TERM $game; wait $game || true
PLAY
xvfb-run -a -s '-screen 0 600x1000x24' bash "$work/play.sh" "$lapline" "$work" || { tail -20 "$work/err.txt"; exit 1; }

fail() {
  echo "$1"
  grep -E '"onShow"|"onHide"|"click"|"onGame|"onRace' "$work/e.jsonl" | cut -c1-160 | head -30 || true
  grep -v '^\[info\] Load' "$work/err.txt" | tail -20
  exit 1
}
[ -s "$work/e.jsonl" ] || fail "no events written"
sed -nE 's/.*"event":"(onShow|onHide)".*"menu":"([^"]*)".*/\1 \2/p; s/.*"event":"click".*"control":"([^"]*)".*/click \1/p;
         s/.*"event":"(onGameStarted|onRaceCanStart|onRaceStarted|onGameWon|onGameOver|onWarmup)".*/\1/p' "$work/e.jsonl" >"$work/flow.txt"
expect_in_order() {
  local from=1 line n
  for step in "$@"; do
    n="$(tail -n +"$from" "$work/flow.txt" | grep -n -m 1 -E -x -- "$step" | cut -d: -f1)" || fail "missing, in order: $step"
    from=$((from + n))
  done
}
expect_in_order "onShow MainMenu" "click UIRoot/MainMenu/Play" "onHide MainMenu" "onRaceCanStart" \
  "click UIRoot/Hud/Drawing/StartHint" "onRaceStarted" "onShow CoreGame"
if grep -q '"event":"onGameWon"' "$work/e.jsonl"; then
  expect_in_order "onRaceStarted" "onShow Victory" \
    "click UIRoot/Victory/Panel/(ContinueNoCoins/ContinueButton|ContinueCoins/CollectButton)" "onWarmup"
  outcome=won
else
  expect_in_order "onRaceStarted" "onGameOver" "onShow GameOver" "click UIRoot/GameOver/Panel/RetryCont/RetryButton" "onWarmup"
  outcome=crashed
fi
grep -q "^\[info\] ui ondrawstart$" "$work/err.txt" || fail "the drawing guide saw no drawing"
if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi
echo "screens in a window passed ($outcome)"
