#!/usr/bin/env bash
# The game starts, runs 120 headless frames and exits 0; a bad flag exits 2 with the usage.
set -euo pipefail
lapline="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$lapline" --headless --frames 120 --data-dir "$data" --log-level error
set +e
"$lapline" --frames nope 2>"$data/err.txt"
rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "bad value gave exit $rc, expected 2"; exit 1; }
grep -q "usage:" "$data/err.txt" || { echo "no usage printed"; exit 1; }
"$lapline" --version | grep -q "^lapline "
echo "headless smoke passed"
