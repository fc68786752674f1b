#!/usr/bin/env bash
# lapline-tools check-content passes on the game's content (exit 0, no error) and, on a copy with
# one fault of each kind, exits 1 naming every fault by file and field: a prefab field of the wrong
# type (in a prefab no section uses), a level pool with a difficulty no section has, and in one section a finish-line relay to a
# method the section lacks, a starting slot off the piste, the checkpoint off the piste and an
# obstacle on the computer cars' line.
set -euo pipefail
tools="$(realpath "$2")"
source_dir="${LAPLINE_SOURCE_DIR:-$(realpath "$(dirname "$0")/../..")}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    cat "$work/out.txt"
    exit 1
}

set +e
"$tools" --content-dir "$source_dir/content" check-content >"$work/out.txt" 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "the game's content failed the check (exit $rc)"
grep -q "sections: 0 errors" "$work/out.txt" || fail "no clean summary"
sections=$(grep -c "^ok   sections/" "$work/out.txt" || true)
[ "$sections" -ge 12 ] || fail "only $sections sections passed"

cp -r "$source_dir/content" "$work/content"
oval="$work/content/sections/SectionOval.json"
grep -q '"method": "DidEnterStart"' "$oval" || fail "the oval's finish-line relay is not where this test breaks it"
sed -i 's/"method": "DidEnterStart"/"method": "DidEnterStar"/' "$oval"
sed -i 's/{"name": "Slot0", "transform": {"localPosition": \[[^]]*\]}}/{"name": "Slot0", "transform": {"localPosition": [-95, 0, 0]}}/' "$oval"
sed -i '/"name": "Checkpoint"/,/localPosition/ s/"localPosition": \[[^]]*\]/"localPosition": [0, 0, 0]/' "$oval"
sed -i '/"name": "Barrel0"/,/localPosition/ s/"localPosition": \[[^]]*\]/"localPosition": [150, 0, 100]/' "$oval"
cat >"$work/content/prefabs/obstacles/Block.json" <<'EOF'
{"name": "Block", "components": [{"type": "BoxCollider", "size": "big"}, {"type": "CrashCollide"}]}
EOF
sed -i 's/"element": 3,/"element": 7,/' "$work/content/defs/ProgressionDef.json"

set +e
"$tools" --content-dir "$work/content" check-content >"$work/out.txt" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "broken content gave exit $rc, expected 1"
expect() {
    grep -qF -- "$1" "$work/out.txt" || fail "missing: $1"
}
expect 'prefabs/obstacles/Block.json: components[0].BoxCollider.size: expected an array of 3 numbers'
expect 'defs/CoreDef.json: progression.levels['
expect 'no section of difficulty 7 in the sections list'
expect 'sections/SectionOval.json: FinishLine.onTriggerEnter: Section on "SectionOval" declares no method "DidEnterStar"'
expect "sections/SectionOval.json: FinishLine: no trigger relay calls the section's DidEnterStart"
expect 'sections/SectionOval.json: Slots/Slot0: the car on the slot at'
expect 'sections/SectionOval.json: Section.checkpointPosition: the checkpoint at (0, 0) is not on the piste'
expect 'sections/SectionOval.json: Obstacles/Barrel0: the obstacle is 0 from the centre path'
expect 'FAIL sections/SectionOval.json'

set +e
"$tools" check-content --bogus >"$work/out.txt" 2>&1
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a bad argument gave exit $rc, expected 2"
echo "check content passed"
