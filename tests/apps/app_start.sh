#!/usr/bin/env bash
# The application controller starts the game: a first run writes the fresh saved record and
# reports the build to the local analytics log; the U key of the developer's build (--dev) moves
# to the next level and saves it, and does nothing without --dev.
set -euo pipefail
lapline="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }
fresh='{"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false}'
echo '{"frame": 5, "key": "u"}' >"$work/keys.jsonl"

"$lapline" --headless --frames 30 --data-dir "$work/plain" --events "$work/plain.jsonl" --log-level error
[ "$(cat "$work/plain/player.json")" = "$fresh" ] || fail "first start did not write the fresh record"
head -n 1 "$work/plain/analytics.jsonl" | grep -q '"sdk":"social","call":"Init"' || fail "social SDK not initialised first"
sed -n 2p "$work/plain/analytics.jsonl" | grep -q '"call":"SetBuildAllPlatforms","args":{"build":"[0-9]*\.[0-9]*"}' \
    || fail "no build identifier reported"
grep -q '"event":"onWarmup".*"level":0,' "$work/plain.jsonl" || fail "level 0 was not warmed up"

"$lapline" --headless --frames 30 --data-dir "$work/nodev" --input "$work/keys.jsonl" --log-level error
[ "$(cat "$work/nodev/player.json")" = "$fresh" ] || fail "U changed the level without --dev"

"$lapline" --headless --dev --frames 30 --data-dir "$work/dev" --input "$work/keys.jsonl" --events "$work/dev.jsonl" \
    --log-level error
grep -q '"keys":\[{"type":11,"id":""}\],"values":\[1\]' "$work/dev/player.json" || fail "U with --dev did not save level 1"
grep -q '"event":"onWarmup".*"level":1,' "$work/dev.jsonl" || fail "U with --dev did not warm up level 1"
echo "app start passed"
