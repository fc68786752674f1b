#!/usr/bin/env bash
# The Debian package: CPack builds it from this build folder (Depends computed from the linked
# libraries), it holds the game, the tools, the content, the desktop entry, the icons and the
# AppStream data, and the game unpacked from it into a temporary root plays headless when started
# from another folder, finding its content relative to its executable.
set -euo pipefail
lapline="$1"
build="$(cd "$(dirname "$lapline")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
deb="$(ls "$work"/out/lapline_*.deb)"

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libstdc++6 libsdl2 libbullet libepoxy libstb0; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/lapline usr/bin/lapline-tools usr/share/lapline/content/scenes/main.json \
         usr/share/applications/org.lapline.Lapline.desktop usr/share/metainfo/org.lapline.Lapline.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/org.lapline.Lapline.svg; do
  [ -e "$root/$f" ] || { echo "the package lacks $f"; exit 1; }
done
for size in 16 32 48 64 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/org.lapline.Lapline.png"
  file "$png" | grep -q "PNG image data, $size x $size" || { echo "icon $png is not $size x $size"; exit 1; }
done
grep -q "^Exec=lapline$" "$root/usr/share/applications/org.lapline.Lapline.desktop"
grep -q "^Icon=org.lapline.Lapline$" "$root/usr/share/applications/org.lapline.Lapline.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.lapline.Lapline.metainfo.xml" >"$work/as.log" 2>&1 || {
    cat "$work/as.log"; echo "AppStream metadata is not valid"; exit 1; }
fi

# From another folder, with nothing pointing at the source tree: the content must be the package's.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cd "$elsewhere"
env -u LAPLINE_CONTENT_DIR -u LAPLINE_SOURCE_DIR "$root/usr/bin/lapline" --headless --autoplay --seed 7 \
  --frames 900 --data-dir "$work/data" --events "$work/events.jsonl" --log-level warning
grep -q '"event":"onWarmup"' "$work/events.jsonl" || { echo "the unpacked game did not warm up a level"; exit 1; }
grep -q '"event":"onRaceStarted"' "$work/events.jsonl" || { echo "the unpacked game did not start a race"; exit 1; }
# It reads the package's content: without it, the error names the package's folder.
mv "$root/usr/share/lapline/content/scenes/main.json" "$work/main.json"
set +e
env -u LAPLINE_CONTENT_DIR "$root/usr/bin/lapline" --headless --frames 1 --data-dir "$work/data" 2>"$work/err.txt"
rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "a missing scene gave exit $rc"; cat "$work/err.txt"; exit 1; }
grep -q "$root/usr/bin/../share/lapline/content" "$work/err.txt" || { echo "the error does not name where it looked:"; cat "$work/err.txt"; exit 1; }
mv "$work/main.json" "$root/usr/share/lapline/content/scenes/main.json"
env -u LAPLINE_CONTENT_DIR "$root/usr/bin/lapline-tools" --log-level error preview-section sections/SectionOval.json \
  --out "$work/oval.png" >/dev/null
file "$work/oval.png" | grep -q "PNG image data"
echo "package install passed"
