#!/usr/bin/env bash
# The main menu is navigable with the keys the d-pad and A stand for: Down focuses PLAY (the
# control nearest the screen centre), Enter presses it once and the game starts.
set -euo pipefail
lapline="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; grep -E '"click"|"onGame' "$work/e.jsonl" | cut -c1-160 || true; tail -n 20 "$work/err.txt"; exit 1; }
printf '%s\n' '{"frame": 60, "key": "down"}' '{"frame": 70, "key": "enter"}' >"$work/keys.jsonl"
(cd "$work" && "$lapline" --headless --seed 7 --frames 150 --input keys.jsonl --events e.jsonl --data-dir data 2>err.txt)
clicks="$(sed -nE 's/.*"frame":([0-9]+).*"event":"click".*"control":"([^"]*)".*/\1 \2/p' "$work/e.jsonl")"
[ "$clicks" = "71 UIRoot/MainMenu/Play" ] || fail "expected one click on PLAY at the release of Enter, got: $clicks"
grep -q '"event":"onGameStarted"' "$work/e.jsonl" || fail "the game did not start"
# Without a direction first, Enter alone presses nothing.
printf '%s\n' '{"frame": 70, "key": "enter"}' >"$work/enter.jsonl"
(cd "$work" && "$lapline" --headless --seed 7 --frames 150 --input enter.jsonl --events e2.jsonl --data-dir data2 2>err.txt)
if grep -q '"event":"click"' "$work/e2.jsonl"; then fail "Enter without a focus clicked"; fi
if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi
echo "menu navigation passed"
