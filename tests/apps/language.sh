#!/usr/bin/env bash
# The game's language: the system's preferred locale picks the locale of that language, a
# language without a locale falls back to English and says so, --lang replaces the system's
# choice, and a code that names no language is a bad flag value.
set -euo pipefail
lapline="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }
# run LANGUAGE LANG [flags...]
run() {
    local language="$1" lang="$2"
    shift 2
    env -u LC_ALL -u LC_MESSAGES LANGUAGE="$language" LANG="$lang" \
        "$lapline" --headless --frames 3 --data-dir "$work/d" --log-level info "$@" 2>&1
}
fallback="No specific locale found for language"

out="$(run "" C)"
grep -q "${fallback}Unknown. Using default : English" <<<"$out" || fail "an unknown system language did not fall back to English"
out="$(run ja_JP ja_JP.UTF-8)"
grep -q "${fallback}Japanese. Using default : English" <<<"$out" || fail "Japanese has no locale: English expected"
out="$(run ru_RU ru_RU.UTF-8)"
! grep -q "$fallback" <<<"$out" || fail "Russian has a locale of its own"
out="$(run ja_JP ja_JP.UTF-8 --lang pt_BR)"
! grep -q "$fallback" <<<"$out" || fail "--lang pt_BR did not replace the system's Japanese"

set +e
"$lapline" --headless --frames 1 --lang klingon >"$work/bad.txt" 2>&1
code=$?
set -e
[ "$code" -eq 2 ] || fail "--lang klingon exited with $code, not 2"
grep -q -- "--lang takes a language code" "$work/bad.txt" || fail "no reason given for the bad --lang"
echo "language passed"
