#!/usr/bin/env bash
# The game's sound mixed into a WAV file headless (--audio-out), a minute of the built-in
# player's game: with sound switched on in the saved record the whole minute is heard, nothing
# clips, the music plays all along up to the result (heard alone with the effects muted in a copy
# of the mixer),
# the engine runs throughout, the start whoosh and the boost come as the race starts and the lap
# chime later; with sound switched off the same run is silent.
set -euo pipefail
lapline="$(realpath "$1")"
src="${LAPLINE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    tail -n 20 "$work/err.txt" 2>/dev/null || true
    exit 1
}
frames=3600
record() {  # DATA-DIR AUDIO-ENABLED
    mkdir -p "$work/$1"
    printf '{"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":%s}' "$2" >"$work/$1/player.json"
}
run() {  # WAV DATA-DIR [FLAGS...]
    local wav="$1" data="$2"
    shift 2
    (cd "$work" && "$lapline" --headless --autoplay --seed 7 --frames "$frames" --audio-out "$wav" --data-dir "$data" "$@" 2>>err.txt)
}
# A copy of the content whose mixer mutes one group (Music or Effects) under a silent parent.
solo_content() {  # DIR GROUP-TO-MUTE
    cp -r "$src/content" "$work/$1"
    sed -i -e 's/{"name": "Master", "parent": "", "volume": 0},/&\n    {"name": "Mute", "parent": "Master", "volume": -100},/' \
        -e "s/{\"name\": \"$2\", \"parent\": \"Master\"/{\"name\": \"$2\", \"parent\": \"Mute\"/" "$work/$1/audio/Mixer.json"
    grep -q "\"name\": \"$2\", \"parent\": \"Mute\"" "$work/$1/audio/Mixer.json" || fail "could not mute $2 in the mixer copy"
}
# RMS (full scale 1) of one second of a file, after an optional sox effect (a filter).
rms() {  # WAV SECOND [EFFECT...]
    local wav="$1" s="$2"
    shift 2
    sox "$wav" -n remix 1 "$@" trim "$s" 1 stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'
}
ge() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a >= b)}'; }
calc() { awk "BEGIN {print $1}"; }

record on true
record off false
solo_content music-only Effects
solo_content effects-only Music
run all.wav on --events e.jsonl
run silent.wav off
record on-music true
record on-effects true
run music.wav on-music --content-dir music-only
run effects.wav on-effects --content-dir effects-only

if grep -q '^\[error\]' "$work/err.txt"; then fail "errors were logged"; fi
grep -q '^\[info\] Audio: mixing into' "$work/err.txt" || fail "the run did not say where it mixes"
seconds=$((frames / 60))
length="$(sox --i -D "$work/all.wav")"
ge "$length" "$(calc "$seconds - 0.001")" && ge "$(calc "$seconds + 0.001")" "$length" || fail "all.wav lasts $length s, not $seconds"

# Loud enough all along and never past full scale.
peak="$(sox "$work/all.wav" -n stat 2>&1 | awk '/^Maximum amplitude/ {a=$3} /^Minimum amplitude/ {b=-$3} END {print (a > b ? a : b)}')"
ge 0.99 "$peak" || fail "the mix clips (peak $peak)"
ge "$peak" 0.1 || fail "the mix is too quiet (peak $peak)"
race_start="$(grep -m 1 '"event":"onRaceStarted"' "$work/e.jsonl" | sed -E 's/.*"time":([0-9.]+).*/\1/')"
[ -n "$race_start" ] || fail "no race started"
race_second="${race_start%.*}"
# The music fades out at the result (a level lasts under a minute): it is heard up to there.
result="$(grep -m 1 -E '"event":"(onGameWon|onGameOver)"' "$work/e.jsonl" | sed -E 's/.*"time":([0-9.]+).*/\1/')"
result_second="${result%.*}"
[ -n "$result_second" ] || result_second=$seconds
lap_chime=0
for ((s = 0; s < seconds; s++)); do
    ge "$(rms "$work/all.wav" $s)" 0.01 || fail "second $s of the mix is near silent"
    if [ "$s" -lt "$result_second" ]; then ge "$(rms "$work/music.wav" $s)" 0.01 || fail "no music in second $s"; fi
    ge "$(rms "$work/effects.wav" $s sinc -300)" 0.008 || fail "no engine in second $s"
    if [ "$s" -gt $((race_second + 2)) ]; then
        chime="$(rms "$work/effects.wav" $s sinc 1000-1100)"
        if ge "$chime" 0.006; then lap_chime=$((lap_chime + 1)); fi
    fi
done
# The start whoosh and the boost: a rush of high frequencies far above the engine's.
before="$(rms "$work/effects.wav" $((race_second - 2)) sinc 2500-6000)"
start="$(rms "$work/effects.wav" "$race_second" sinc 2500-6000)"
ge "$start" 0.01 && ge "$start" "$(calc "$before * 5 + 0.001")" || fail "no whoosh or boost at the race start ($start against $before)"
[ "$lap_chime" -ge 1 ] || fail "no lap chime heard after the start"

# Sound off: every sample of the same run is zero.
silent_peak="$(sox "$work/silent.wav" -n stat 2>&1 | awk '/^Maximum amplitude/ {a=$3} /^Minimum amplitude/ {b=-$3} END {print (a > b ? a : b)}')"
[ "$(sox --i -s "$work/silent.wav")" -eq "$(sox --i -s "$work/all.wav")" ] || fail "the silent run has another length"
ge 0 "$silent_peak" || fail "sound switched off, yet the file is not silent (peak $silent_peak)"
echo "audio out passed (peak $peak, race start at ${race_start}s, lap chime in $lap_chime second(s))"
