#!/usr/bin/env bash
# The window on an 800x600 X display (Xvfb): by default the portrait 540x960 window is scaled down
# to fit the display, --window WxH takes that size, and --fullscreen covers the display and plays
# (the built-in player draws and starts a race), and a window resized draws at its new size; the
# screenshot is the drawable's size each time.
set -euo pipefail
lapline="$1"
for tool in xvfb-run xwininfo xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
png_size() { file "$1" | grep -o '[0-9]* x [0-9]*' | tr -d ' '; }
run() {  # name, then the game's flags
  local name="$1"; shift
  xvfb-run -a -s '-screen 0 800x600x24' "$lapline" --data-dir "$out/data" --screenshot "$out/$name.png" \
    --log-level warning "$@" 2>"$out/$name.log" || { cat "$out/$name.log"; echo "$name: the game failed"; exit 1; }
  if grep -q "^\[error\]" "$out/$name.log"; then cat "$out/$name.log"; exit 1; fi
}
run default --frames 12 --at-frame 10
[ "$(png_size "$out/default.png")" = "337x600" ] || { echo "default window: $(png_size "$out/default.png")"; exit 1; }
run sized --window 320x480 --frames 12 --at-frame 10
[ "$(png_size "$out/sized.png")" = "320x480" ] || { echo "--window 320x480: $(png_size "$out/sized.png")"; exit 1; }
run full --fullscreen --autoplay --seed 7 --frames 300 --at-frame 280 --events "$out/events.jsonl"
[ "$(png_size "$out/full.png")" = "800x600" ] || { echo "--fullscreen: $(png_size "$out/full.png")"; exit 1; }
grep -q '"event":"onRaceStarted"' "$out/events.jsonl" || { echo "--fullscreen: no race started"; cat "$out/events.jsonl"; exit 1; }
# The X window itself covers the display, even with no window manager to resize it.
xvfb-run -a -s '-screen 0 800x600x24' bash -c '
  "$1" --data-dir "$2/data" --fullscreen --frames 3600 --log-level warning & game=$!
  for i in $(seq 50); do
    sleep 0.2; xwininfo -root -tree >"$2/windows.txt"; grep -q "\"Lapline\".* 800x600" "$2/windows.txt" && break
  done
  kill $game; wait $game || true' _ "$lapline" "$out"
grep -q '"Lapline".* 800x600+0+0' "$out/windows.txt" || { echo "--fullscreen window:"; grep Lapline "$out/windows.txt"; exit 1; }
# The window is resizable: made smaller by the X server, the game draws at the new size.
xvfb-run -a -s '-screen 0 800x600x24' bash -c '
  "$1" --data-dir "$2/data" --frames 420 --screenshot "$2/resized.png" --at-frame 400 --log-level warning & game=$!
  for i in $(seq 50); do
    sleep 0.2; id=$(xdotool search --name "^Lapline\$" 2>/dev/null | head -1); [ -n "$id" ] && break
  done
  xdotool windowsize "$id" 300 500; wait $game' _ "$lapline" "$out"
[ "$(png_size "$out/resized.png")" = "300x500" ] || { echo "resized window: $(png_size "$out/resized.png")"; exit 1; }
echo "window flags passed"
