#!/usr/bin/env bash
# The developer's build (--dev): a developer first gives the player coins from the debug panel
# (hidden switch, LAPLINE_DEBUG_PASSWORD, "+ Coins"); then the built-in player wins level 0 and,
# as a player who watches videos, stops the victory's multiply gauge and watches the video. The
# multiplied payout (the score, 0 in this game, times the multiplier it stopped at) is paid, the
# screen returns to the main menu without its continue control, and the saved coins are the
# debug panel's plus that payout.
set -euo pipefail
lapline="$(realpath "$1")"
taps="$(realpath "$(dirname "$0")/data/debug_panel.jsonl")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    grep -v '"event":"lap"\|"event":"finish"' "$work/e.jsonl" | tail -n 20 || true
    tail -n 20 "$work/err.txt"
    exit 1
}
# A player of the control cohort: rewarded videos and the gauge are on for it.
mkdir -p "$work/data"
echo '{"Vornak_BrelvikAdapter_Current_Cohort":{"type":"string","value":"Control"}}' >"$work/data/prefs.json"
(cd "$work" && LAPLINE_DEBUG_PASSWORD=kerb-side "$lapline" --headless --seed 7 --input "$taps" --frames 160 \
    --data-dir data 2>debug.txt)
grep -q '"values":\[100000\]' "$work/data/player.json" || fail "the debug panel gave no coins: $(cat "$work/data/player.json")"

(cd "$work" && "$lapline" --headless --seed 7 --dev --autoplay --frames 4300 --events e.jsonl --data-dir data 2>err.txt)

after() {  # the line number of the first event matching $1 after line $2 (0: none)
    local n
    n=$(tail -n +"$(($2 + 1))" "$work/e.jsonl" | grep -n -m1 "$1" | cut -d: -f1 || true)
    [ -n "$n" ] && echo $(($2 + n)) || echo 0
}
at=0
for step in '"event":"onGameWon"' '"event":"autoplayOffer".*"offer":"multiply"' '"control":"UIRoot/Victory/Panel/Gauge"' \
    '"control":"Ads/Development/Rewarded/Finish"' '"event":"coins"' '"event":"onShow".*"menu":"MainMenu"'; do
    next=$(after "$step" "$at")
    [ "$next" -gt 0 ] || fail "after line $at of the events, no $step"
    at=$next
done
multiplier=$(grep -m1 '"offer":"multiply"' "$work/e.jsonl" | sed 's/.*"multiplier":\([0-9-]*\).*/\1/')
[ "$multiplier" -ge 2 ] || fail "the gauge was stopped at x$multiplier, below its lowest mark"
# The payout is the score times the multiplier; nothing in the game scores, so the score is 0.
[ "$(grep -c '"event":"coins"' "$work/e.jsonl")" -eq 1 ] || fail "not exactly one payout"
grep -q "\"event\":\"coins\".*\"count\":$((0 * multiplier))}" "$work/e.jsonl" || fail "the payout is not 0 x $multiplier"
if grep -q '"control":"UIRoot/Victory/Panel/ContinueNoCoins/ContinueButton"' "$work/e.jsonl"; then
    fail "the victory was left by its continue control, not by the multiplied collect"
fi
# The saved record: coins (type 0) and the player level (type 11, one level won).
grep -q "\"keys\":\[{\"type\":0,\"id\":\"\"},{\"type\":11,\"id\":\"\"}\],\"values\":\[$((100000 + 0 * multiplier)),1\]" \
    "$work/data/player.json" ||
    fail "saved coins are not the debug panel's plus the payout, or the level is not saved: $(cat "$work/data/player.json")"
if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi
echo "dev gauge passed"
