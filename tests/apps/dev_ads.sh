#!/usr/bin/env bash
# The developer's bridge (--dev) plays a rewarded video on the placeholder: the V key asks the
# bridge for one, the placeholder's close button shows after its five seconds of real time and a
# tap on it grants the reward. A tap before then does nothing; an interstitial (I) is skipped at once
# from its top-right button; without --dev there is no placeholder.
set -euo pipefail
lapline="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    tail -n 20 "$work/$2"
    exit 1
}
# The close button's centre on the default 540x960 screen (pixels from the bottom-left).
tap() {  # frame [x y]
    local x="${2:-270}" y="${3:-240}"
    echo "{\"frame\":$1,\"touch\":\"down\",\"x\":$x,\"y\":$y}"
    echo "{\"frame\":$(($1 + 3)),\"touch\":\"up\",\"x\":$x,\"y\":$y}"
}
run() {  # name, flags...
    local name="$1"
    shift
    (cd "$work" && "$lapline" --headless --seed 7 --frames 600 --input "$name.jsonl" --data-dir "data-$name" "$@" \
        2>"$name.txt")
}
{ echo '{"frame":60,"key":"v"}'; tap 400; } >"$work/watched.jsonl"
{ echo '{"frame":60,"key":"v"}'; tap 200; } >"$work/early.jsonl"
cp "$work/watched.jsonl" "$work/shipped.jsonl"
{ echo '{"frame":60,"key":"i"}'; tap 100 445 900; } >"$work/skipped.jsonl"
# A player of the control cohort, who is shown interstitials.
mkdir -p "$work/data-skipped"
echo '{"Vornak_BrelvikAdapter_Current_Cohort":{"type":"string","value":"Control"}}' >"$work/data-skipped/prefs.json"

run watched --dev
grep -q '^\[info\] Development bridge: rewarded videos and interstitials play on placeholder videos$' "$work/watched.txt" ||
    fail "--dev installed no development bridge" watched.txt
grep -q '^\[info\] ShowRewardedAd$' "$work/watched.txt" || fail "the video was not asked of the ad layer" watched.txt
grep -q '^\[info\] Development rewarded video ended: reward granted$' "$work/watched.txt" ||
    fail "closing the watched video granted no reward" watched.txt
if grep -q '^\[error\]' "$work/watched.txt"; then fail "errors were logged" watched.txt; fi

run early --dev
grep -q '^\[info\] ShowRewardedAd$' "$work/early.txt" || fail "the video was not asked of the ad layer" early.txt
if grep -q 'Development rewarded video ended' "$work/early.txt"; then
    fail "a tap before the video's end closed it" early.txt
fi

run skipped --dev
grep -q '^\[info\] ShowVideoAd$' "$work/skipped.txt" || fail "the interstitial was not asked of the ad layer" skipped.txt
grep -q '^\[info\] Development interstitial ended$' "$work/skipped.txt" || fail "skipping did not end the interstitial" skipped.txt

run shipped
if grep -q 'Development\|ShowRewardedAd' "$work/shipped.txt"; then fail "the shipped build played a placeholder" shipped.txt; fi
echo "dev ads passed"
