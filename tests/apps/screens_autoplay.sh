#!/usr/bin/env bash
# The built-in player goes through the screens headless by tapping their controls: the main menu's
# play, the drawing guide's start, the victory's continue, the next level's main menu; the events
# file names each screen shown and hidden and each control clicked, in that order, and the won
# level is saved.
set -euo pipefail
lapline="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    grep -E '"onShow"|"onHide"|"click"|"onGame|"onRace' "$work/e.jsonl" | cut -c1-160 | head -40 || true
    tail -n 20 "$work/err.txt"
    exit 1
}
(cd "$work" && "$lapline" --headless --seed 7 --autoplay --frames 7200 --events e.jsonl --data-dir data 2>err.txt)

# The screens' lines in order, each reduced to "event name".
sed -nE 's/.*"event":"(onShow|onHide)".*"menu":"([^"]*)".*/\1 \2/p; s/.*"event":"click".*"control":"([^"]*)".*/click \1/p;
         s/.*"event":"(onGameStarted|onRaceStarted|onGameWon|onWarmup)".*/\1/p' "$work/e.jsonl" >"$work/flow.txt"
expected="onWarmup
onShow MainMenu
click UIRoot/MainMenu/Play
onGameStarted
onHide MainMenu
click UIRoot/Hud/Drawing/StartHint
onRaceStarted
onShow CoreGame
onShow Victory
onHide CoreGame
onGameWon
click UIRoot/Victory/Panel/ContinueNoCoins/ContinueButton
onWarmup
onShow MainMenu
onHide Victory
click UIRoot/MainMenu/Play"
got="$(head -n 16 "$work/flow.txt")"
[ "$got" = "$expected" ] || fail "the screens went otherwise:
$(diff <(echo "$expected") <(echo "$got") || true)"
grep -q '"event":"autoplayResult".*"won":true' "$work/e.jsonl" || fail "the bot reported no won game"
grep -Eq '"keys":\[\{"type":11,"id":""\}\],"values":\[[1-9][0-9]*\]' "$work/data/player.json" || fail "no won level was saved"
# The second game started from the main menu showing level 2.
grep -q '"event":"onShow".*"level":1,"menu":"MainMenu"' "$work/e.jsonl" || fail "no main menu for the second level"
if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi

# With the developer's ads, a player shown interstitials (the control cohort) gets one before the
# victory's controls: the bot closes the placeholder video from its own controls and goes on to the
# multiply gauge, as a player who watches videos does (tests/apps/dev_gauge.sh follows it further).
mkdir -p "$work/dev"
echo '{"Vornak_BrelvikAdapter_Current_Cohort":{"type":"string","value":"Control"}}' >"$work/dev/prefs.json"
(cd "$work" && "$lapline" --headless --dev --seed 7 --autoplay --frames 4000 --events dev.jsonl --data-dir dev 2>dev.txt)
grep -q '^\[info\] ShowVideoAd$' "$work/dev.txt" || fail "no interstitial was shown under --dev"
clicks="$(sed -nE 's/.*"event":"click".*"control":"([^"]*)".*/\1/p' "$work/dev.jsonl" | head -n 4 | tr '\n' ' ')"
[ "$clicks" = "UIRoot/MainMenu/Play UIRoot/Hud/Drawing/StartHint Ads/Development/Interstitial/Skip UIRoot/Victory/Panel/Gauge " ] ||
    fail "under --dev the clicks were: $clicks"
if grep -q '^\[error\]' "$work/dev.txt"; then fail "errors were logged under --dev"; fi
echo "screens autoplay passed ($(grep -c '"event":"click"' "$work/e.jsonl") clicks)"
