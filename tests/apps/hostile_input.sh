#!/usr/bin/env bash
# Input an attacker or a careless author could give the game and the tools: each is refused with
# a clear message and the documented exit code, quickly, never a hang or a crash.
#  - content numbers beyond the float range or a field's range: exit 2 naming the file and field
#    (the game) or 1 (check-content);
#  - sections scaled beyond reason past the loader: the game and the check still finish;
#  - --input frames beyond the range and /dev/zero; --data-dir "" and an --events file that
#    cannot be written: exit 2 (bad flag values print the usage, once).
set -euo pipefail
lapline="$(realpath "$1")"
tools="$(realpath "$2")"
source_dir="${LAPLINE_SOURCE_DIR:-$(realpath "$(dirname "$0")/../..")}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    cat "$work/out.txt"
    exit 1
}
# run EXPECTED_EXIT SECONDS COMMAND...: output in out.txt
run() {
    local expected="$1" seconds="$2"
    shift 2
    set +e
    timeout "$seconds" "$@" >"$work/out.txt" 2>&1
    local rc=$?
    set -e
    [ "$rc" -ne 124 ] || fail "still running after ${seconds}s: $*"
    [ "$rc" -eq "$expected" ] || fail "exit $rc, expected $expected: $*"
}
expect() { grep -qF -- "$1" "$work/out.txt" || fail "missing: $1"; }
game=(--headless --autoplay --frames 600 --seed 3 --data-dir "$work/data" --log-level error)

# A curve handle 3e12 away, and a number beyond the float range.
content_with() {  # FOLDER SED-EXPRESSION
    rm -rf "$work/$1"
    cp -r "$source_dir/content" "$work/$1"
    sed -i "$2" "$work/$1/sections/SectionOval.json"
    ! cmp -s "$source_dir/content/sections/SectionOval.json" "$work/$1/sections/SectionOval.json" ||
        fail "the oval is not where this test changes it"
}
content_with far '0,/"tangeantOut": \[150.0, 0.0, 50.0\]/s//"tangeantOut": [3e12, 0.0, 50.0]/'
run 2 60 "$lapline" "${game[@]}" --content-dir "$work/far"
expect 'sections/SectionOval.json: components[1].Trajectory.points[0].tangeantOut: expected a value from'
run 1 60 "$tools" --content-dir "$work/far" check-content
expect 'sections/SectionOval.json: components[1].Trajectory.points[0].tangeantOut: expected a value from'

content_with overflow '0,/"pisteWidth": [0-9]*/s//"pisteWidth": 1e39/'
run 2 60 "$lapline" "${game[@]}" --content-dir "$work/overflow"
expect 'sections/SectionOval.json: components[0].Section.pisteWidth: expected a finite number within the float range'

# Every section scaled by 2e10 at its root: nothing in the loader's range forbids it.
rm -rf "$work/scaled"
cp -r "$source_dir/content" "$work/scaled"
sed -i '1s/^{/{"transform": {"localScale": [2e10, 1, 2e10]},/' "$work"/scaled/sections/*.json
grep -q '^{"transform": {"localScale"' "$work/scaled/sections/SectionOval.json" || fail "the sections were not scaled"
run 0 120 "$lapline" "${game[@]}" --content-dir "$work/scaled"
run 1 120 "$tools" --content-dir "$work/scaled" check-content
expect "check-content: "

# Input scripts.
printf '{"frame": 30, "key": "a"}\n{"frame": 9223372036854775807, "key": "a"}\n' >"$work/big.jsonl"
run 2 20 "$lapline" --headless --frames 10 --data-dir "$work/data" --input "$work/big.jsonl"
expect 'big.jsonl:2: "frame" must be a whole number of frames from 0 to 2147483647'
run 2 20 "$lapline" --headless --frames 10 --data-dir "$work/data" --input /dev/zero
expect 'Cannot read /dev/zero: it is not a regular file'

# Bad flag values: the usage, once, and exit 2; nothing is written anywhere.
run 2 20 "$lapline" --headless --frames 10 --data-dir ""
expect '--data-dir takes a folder, not an empty name'
[ "$(grep -c '^usage:' "$work/out.txt")" -eq 1 ] || fail "the usage is not printed once"
for events in "$work/none/e.jsonl" "$work" "$work/"; do
    run 2 20 "$lapline" --headless --frames 10 --data-dir "$work/data" --events "$events"
    expect '--events: '
    [ "$(grep -c -- '--events: ' "$work/out.txt")" -eq 1 ] || fail "the events error is not logged once"
    expect 'usage:'
done
[ ! -e "$work/none" ] || fail "a folder was created for the events file"
echo "hostile input passed"
