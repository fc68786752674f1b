#!/usr/bin/env bash
# The UI demo scene (every kind of widget, a menu and a pop-up played by its director, a marker
# over a moving car) loads without a content error or a warning, takes taps on its controls and
# the back key through the input script, and renders fully headless.
set -euo pipefail
lapline="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cat >"$out/input.jsonl" <<'JSON'
{"frame":20,"touch":"down","x":95,"y":660}
{"frame":24,"touch":"up","x":95,"y":660}
{"frame":40,"touch":"down","x":95,"y":545}
{"frame":44,"touch":"up","x":95,"y":545}
{"frame":150,"key":"escape"}
{"frame":200,"touch":"down","x":270,"y":660}
JSON
env -u DISPLAY "$lapline" --headless --scene scenes/ui_demo.json --frames 240 --input "$out/input.jsonl" \
    --screenshot "$out/ui.png" --at-frame 230 --data-dir "$out/data" --log-level info 2>"$out/log.txt"
grep -q "Screenshot written to $out/ui.png" "$out/log.txt" || { cat "$out/log.txt"; exit 1; }
if grep -Eq "^\[(error|warning)\]" "$out/log.txt"; then cat "$out/log.txt"; exit 1; fi
sig=$(od -An -tx1 -N8 "$out/ui.png" | tr -d ' \n')
[ "$sig" = "89504e470d0a1a0a" ] || { echo "not a PNG: $sig"; exit 1; }
echo "ui demo passed"
