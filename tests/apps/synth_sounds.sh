#!/usr/bin/env bash
# The sound generator makes every sound the content has, none of them past full scale, each as
# long as the Ogg file committed for it (a sound changed without remaking its file shows here).
set -euo pipefail
tools="$(realpath "$2")"
src="${LAPLINE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    exit 1
}
"$tools" --log-level warning synth-sounds "$work/wav"
made="$(cd "$work/wav" && ls *.wav | sed 's/\.wav$//' | sort)"
committed="$(cd "$src/content/audio" && ls *.ogg | sed 's/\.ogg$//' | sort)"
[ "$made" = "$committed" ] || fail "the generator makes [$(echo $made)] but content/audio has [$(echo $committed)]"
for name in $made; do
    wav="$work/wav/$name.wav"
    peak="$(sox "$wav" -n stat 2>&1 | awk '/^Maximum amplitude/ {a=$3} /^Minimum amplitude/ {b=-$3} END {print (a > b ? a : b)}')"
    awk -v p="$peak" 'BEGIN {exit !(p > 0.05 && p < 0.99)}' || fail "$name: peak $peak"
    a="$(sox --i -D "$wav")"
    b="$(sox --i -D "$src/content/audio/$name.ogg")"
    awk -v a="$a" -v b="$b" 'BEGIN {d = a - b; exit !(d < 0.001 && d > -0.001)}' || fail "$name: made $a s long, the committed file is $b s"
done
echo "synth sounds passed ($(echo $made | wc -w) sounds)"
