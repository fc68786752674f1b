#!/usr/bin/env bash
# The text demo scene (labels of both kinds in several sizes and scripts) loads without a content
# error or a warning (every glyph found, every font opened) and renders fully headless.
set -euo pipefail
lapline="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
env -u DISPLAY "$lapline" --headless --scene scenes/text_demo.json --frames 3 --screenshot "$out/text.png" \
    --at-frame 2 --data-dir "$out/data" --log-level info 2>"$out/log.txt"
grep -q "Screenshot written to $out/text.png" "$out/log.txt" || { cat "$out/log.txt"; exit 1; }
if grep -Eq "^\[(error|warning)\]" "$out/log.txt"; then cat "$out/log.txt"; exit 1; fi
sig=$(od -An -tx1 -N8 "$out/text.png" | tr -d ' \n')
[ "$sig" = "89504e470d0a1a0a" ] || { echo "not a PNG: $sig"; exit 1; }
echo "text demo passed"
