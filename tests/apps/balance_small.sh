#!/usr/bin/env bash
# The balance tool plays two levels with every style of the built-in player, in parallel, and
# reports them: a table row per level and style, the CSV with its exact columns and one line per
# row whose games add up, and a PNG plot.
set -euo pipefail
lapline="$(realpath "$1")"
tools="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    cat "$work/out.txt" "$work/err.txt" | tail -n 30
    exit 1
}
"$tools" balance --levels 0-1 --seeds 1 --lapline "$lapline" --csv "$work/b.csv" --plot "$work/b.png" \
    >"$work/out.txt" 2>"$work/err.txt" || fail "balance failed"
[ "$(head -n 1 "$work/b.csv")" = "level,style,games,wins,first_places,crashes,mean_place,mean_level_s,mean_lap_s" ] ||
    fail "wrong CSV header: $(head -n 1 "$work/b.csv")"
rows="$(tail -n +2 "$work/b.csv" | wc -l)"
[ "$rows" -eq 6 ] || fail "expected 6 CSV rows (2 levels x 3 styles), got $rows"
for level in 0 1; do
    for style in careful greedy careless; do
        line="$(grep -E "^$level,$style," "$work/b.csv")" || fail "no row for level $level $style"
        IFS=, read -r _ _ games wins first crashes _ seconds _ <<<"$line"
        [ "$games" -eq 1 ] || fail "level $level $style: $games games, not 1"
        [ $((wins + crashes)) -eq 1 ] || fail "level $level $style: neither won nor crashed: $line"
        [ "$first" -le "$wins" ] || fail "level $level $style: more first places than wins: $line"
        if [ "$wins" -eq 1 ]; then [ -n "$seconds" ] || fail "level $level $style: a win without its time: $line"; fi
        grep -Eq "^ +$level +$style +1 " "$work/out.txt" || fail "no table line for level $level $style"
    done
done
grep -q '^summary' "$work/out.txt" || fail "no summary"
[ "$(head -c 8 "$work/b.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the plot is not a PNG"
echo "balance passed ($(grep -c . "$work/b.csv") CSV lines)"
