#!/usr/bin/env bash
# What a newcomer types from a fresh clone: a --content-dir that does not exist names the folder;
# a scene, a section file or definitions named from the working folder are found, and one that
# exists nowhere is reported with where it was looked for; lapline-tools takes --version, and
# --log-level after the command.
set -euo pipefail
lapline="$(realpath "$1")"
tools="$(realpath "$2")"
source_dir="${LAPLINE_SOURCE_DIR:-$(realpath "$(dirname "$0")/../..")}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
expect_fail() {  # expected exit code, text the error must contain, then the command
  local code="$1" text="$2"; shift 2
  set +e
  "$@" >"$work/out.txt" 2>&1
  local rc=$?
  set -e
  [ "$rc" -eq "$code" ] || { echo "exit $rc, expected $code: $*"; cat "$work/out.txt"; exit 1; }
  grep -qF -- "$text" "$work/out.txt" || { echo "no \"$text\" from: $*"; cat "$work/out.txt"; exit 1; }
}

expect_fail 2 "the content folder $work/nothing-here does not exist" \
  "$lapline" --headless --frames 1 --data-dir "$work/data" --content-dir "$work/nothing-here"
expect_fail 2 "the content folder $work/nothing-here does not exist" \
  "$tools" --content-dir "$work/nothing-here" check-content

cd "$source_dir"
"$lapline" --headless --frames 5 --data-dir "$work/data" --scene content/scenes/demo.json --log-level error
expect_fail 2 "looked for $source_dir/content/scenes/nope.json and in the working folder" \
  "$lapline" --headless --frames 1 --data-dir "$work/data" --scene scenes/nope.json
expect_fail 2 "outside the content folder" \
  "$lapline" --headless --frames 1 --data-dir "$work/data" --scene tests/apps/data/crash_route.jsonl

"$tools" --version | grep -q "^lapline-tools [0-9]"
"$tools" preview-section content/sections/SectionOval.json --core-def content/defs/CoreDef.json \
  --out "$work/oval.png" --log-level error >"$work/out.txt" 2>&1
if grep -q "^\[info\]" "$work/out.txt"; then echo "--log-level after the command was not applied"; cat "$work/out.txt"; exit 1; fi
[ -s "$work/oval.png" ]
expect_fail 1 "looked for it in the working folder ($source_dir) and in the content folder ($source_dir/content)" \
  "$tools" preview-section sections/Nope.json --out "$work/x.png"
expect_fail 1 "looked for $source_dir/content/defs/Nope.json and in the working folder" \
  "$tools" check-content --core-def defs/Nope.json --log-level error
echo "newcomer paths passed"
