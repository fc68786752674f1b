#!/usr/bin/env bash
# The settings from the main menu's gear, as a person taps them: sound switched on and vibration
# off are saved, Escape closes the settings, and after a restart the switches start where they
# were left (the next tap on sound switches it off again).
set -euo pipefail
lapline="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    grep -E '"click"|"onShow"|"onHide"' "$work/$2" | cut -c1-200 || true
    exit 1
}
tap() {  # frame x y, pixels from the bottom-left of the 540x960 screen
    echo "{\"frame\":$1,\"touch\":\"down\",\"x\":$2,\"y\":$3}"
    echo "{\"frame\":$(($1 + 1)),\"touch\":\"up\",\"x\":$2,\"y\":$3}"
}
gear="489 839" sound="395 583" vibration="395 479"
{ tap 30 $gear; tap 80 $sound; tap 100 $vibration; echo '{"frame":130,"key":"escape"}'; } >"$work/first.jsonl"
{ tap 30 $gear; tap 80 $sound; } >"$work/second.jsonl"
(cd "$work" && "$lapline" --headless --seed 7 --input first.jsonl --frames 180 --events first.e --data-dir data 2>first.txt)
grep -q '"control":"UIRoot/MainMenu/Settings/Panel/SoundRow/SoundToggle","isOn":true' "$work/first.e" ||
    fail "the sound switch was not switched on" first.e
grep -q '"control":"UIRoot/MainMenu/Settings/Panel/VibrationRow/VibrationToggle","isOn":false' "$work/first.e" ||
    fail "the vibration switch was not switched off" first.e
grep -q '"event":"onHide".*"menu":"Settings"' "$work/first.e" || fail "Escape did not close the settings" first.e
grep -q '"vibrationEnabled":false,"audioEnabled":true' "$work/data/player.json" ||
    fail "the settings were not saved: $(cat "$work/data/player.json")" first.e
(cd "$work" && "$lapline" --headless --seed 7 --input second.jsonl --frames 120 --events second.e --data-dir data 2>second.txt)
grep -q '"control":"UIRoot/MainMenu/Settings/Panel/SoundRow/SoundToggle","isOn":false' "$work/second.e" ||
    fail "after the restart the sound switch did not start on" second.e
if grep -q '^\[error\]' "$work/first.txt" "$work/second.txt"; then fail "errors were logged" first.e; fi
echo "settings kept passed"
