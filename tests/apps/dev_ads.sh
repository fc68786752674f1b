#!/usr/bin/env bash
# The developer's bridge (--dev) plays a rewarded video on the placeholder: the V key asks the
# bridge for one, the placeholder's close button shows after its five seconds of real time and a
# tap on it grants the reward. A tap before then does nothing; without --dev there is no placeholder.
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
tap() {
    echo "{\"frame\":$1,\"touch\":\"down\",\"x\":270,\"y\":240}"
    echo "{\"frame\":$(($1 + 3)),\"touch\":\"up\",\"x\":270,\"y\":240}"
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

run shipped
if grep -q 'Development\|ShowRewardedAd' "$work/shipped.txt"; then fail "the shipped build played a placeholder" shipped.txt; fi
echo "dev ads passed"
