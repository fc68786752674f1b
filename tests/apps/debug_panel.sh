#!/usr/bin/env bash
# The debug panel through its hidden switch, as a player's device has it: four quick taps in the
# top-right corner open the password entry; the authored password is refused when
# LAPLINE_DEBUG_PASSWORD sets another one, which opens the panel; its "+ Coins" saves 100000 coins.
# Neither password reaches the log.
set -euo pipefail
lapline="$(realpath "$1")"
taps="$(realpath "$(dirname "$0")/data/debug_panel.jsonl")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    tail -n 20 "$work/err.txt"
    exit 1
}
(cd "$work" && LAPLINE_DEBUG_PASSWORD=kerb-side "$lapline" --headless --seed 7 --input "$taps" --frames 160 \
    --events e.jsonl --data-dir data 2>err.txt)

switches=$(grep -c '"control":"UIRoot/Debug/Switch"' "$work/e.jsonl" || true)
[ "$switches" -eq 4 ] || fail "expected 4 taps on the hidden switch, saw $switches"
# The tap on "+ Coins" after the refused password lands on the password entry, not the panel.
first_rich=$(grep -n '"control":"UIRoot/Debug/LockedPanel/Panel/RichButton"' "$work/e.jsonl" | head -1 | cut -d: -f1)
[ -n "$first_rich" ] || fail "the panel never opened with the environment's password"
grep -q '"frame":141,.*RichButton' "$work/e.jsonl" || fail "the panel opened before the environment's password"
grep -q '"values":\[100000\]' "$work/data/player.json" || fail "the coins were not saved: $(cat "$work/data/player.json")"
if grep -q 'pitlane\|kerb-side' "$work/err.txt"; then fail "a password reached the log"; fi
if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi
echo "debug panel passed"
