#!/usr/bin/env bash
# The built-in player wins a level headless: it draws its route round the first section, races
# it to the end and finishes ("VICTORY", onGameWon); the computer cars finish with places; the
# won level is saved; nothing is logged at error level.
set -euo pipefail
lapline="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    tail -n 20 "$work/err.txt"
    exit 1
}
(cd "$work" && "$lapline" --headless --seed 7 --autoplay --frames 7200 --events e.jsonl --data-dir data 2>err.txt)

grep -q '^\[info\] VICTORY$' "$work/err.txt" || fail "no VICTORY logged"
grep -q '"event":"onGameWon"' "$work/e.jsonl" || fail "no onGameWon recorded"
result="$(grep -m 1 '"event":"autoplayResult".*"won":true' "$work/e.jsonl")" || fail "the bot reported no won game"
places="$(sed -E 's/.*"places":\[([^]]*)\].*/\1/' <<<"$result")"
player="$(sed -E 's/.*"place":(-?[0-9]+).*/\1/' <<<"$result")"
[ "$player" -ge 1 ] || fail "the player's car has no place: $result"
finished=0
for p in ${places//,/ }; do
    if [ "$p" -ge 1 ]; then finished=$((finished + 1)); fi
done
[ "$finished" -ge 2 ] || fail "no computer car finished with a place: $result"
grep -Eq '"keys":\[\{"type":11,"id":""\}\],"values":\[[1-9][0-9]*\]' "$work/data/player.json" || fail "no won level was saved"
# The bridge reported the game: level_1 started first, then finished as completed, with the
# analytics progression events; the result screens' offer looked at drew and stored a cohort.
grep -m 1 '"call":"GameStarted"' "$work/data/analytics.jsonl" | grep -q '"levelName":"level_1"' || fail "level_1 was not reported started first"
grep -q '"call":"GameFinished","args":{"levelComplete":true' "$work/data/analytics.jsonl" || fail "no completed game reported"
grep -q '"status":"Complete"' "$work/data/analytics.jsonl" || fail "no Complete progression event"
grep -q '"Vornak_BrelvikAdapter_Current_Cohort":{"type":"string","value":"[^"]' "$work/data/prefs.json" || fail "no cohort stored"
if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi
echo "autoplay win passed ($result)"
