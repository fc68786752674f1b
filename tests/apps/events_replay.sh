#!/usr/bin/env bash
# A headless run with a seed warms up level 0 and records it in the events file; the same command
# run twice gives the same file, and another seed another one.
set -euo pipefail
lapline="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {  # seed, events file
    (cd "$work" && "$lapline" --headless --seed "$1" --frames 60 --events "$2" --data-dir "$work/data" \
        --log-level error)
}
fail() { echo "$1"; exit 1; }

run 7 first.jsonl
run 7 second.jsonl
[ -s "$work/first.jsonl" ] || fail "no events recorded"
cmp "$work/first.jsonl" "$work/second.jsonl" || fail "two runs with the same seed recorded different events"

warmup="$(head -n 1 "$work/first.jsonl")"
expect() { grep -Eq "$1" <<<"$warmup" || fail "first event lacks $1: $warmup"; }
expect '^\{"frame":1,"time":[0-9.e-]+,'
expect '"event":"onWarmup"'
expect '"state":"GS_WARMUP"'
expect '"level":0,'
expect '"seed":[0-9]+,'
expect '"sections":\["[^"]+"(,"[^"]+")*\]\}$'

run 8 other.jsonl
if cmp -s "$work/first.jsonl" "$work/other.jsonl"; then fail "seeds 7 and 8 recorded the same events"; fi
echo "events replay passed"
