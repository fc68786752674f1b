#!/usr/bin/env bash
# The demo scene renders fully headless (offscreen GL) and --screenshot writes a 540x960 PNG of
# the asked frame while the run goes on to its end.
set -euo pipefail
lapline="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
env -u DISPLAY "$lapline" --headless --scene scenes/demo.json --frames 40 --screenshot "$out/demo.png" \
    --at-frame 30 --data-dir "$out/data" 2>"$out/log.txt"
grep -q "Screenshot written to $out/demo.png" "$out/log.txt" || { cat "$out/log.txt"; exit 1; }
if grep -q "^\[error\]" "$out/log.txt"; then cat "$out/log.txt"; exit 1; fi
# PNG signature, then the IHDR width and height (big-endian) at bytes 16..23.
sig=$(od -An -tx1 -N8 "$out/demo.png" | tr -d ' \n')
[ "$sig" = "89504e470d0a1a0a" ] || { echo "not a PNG: $sig"; exit 1; }
dims=$(od -An -tx1 -j16 -N8 "$out/demo.png" | tr -d ' \n')
[ "$dims" = "0000021c000003c0" ] || { echo "unexpected size: $dims"; exit 1; }
echo "screenshot demo passed"
