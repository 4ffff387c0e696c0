#!/usr/bin/env bash
# zeb-editor MAP-FILE, headless: the editor starts with the map drawn exactly
# as the load list's Enter draws it (every field type, the random pictures
# with the same seed), and a quit writes it as the autosave, byte for byte.
# A map in a zeb/zeb/eigene folder (any case) makes that folder's drive
# drive C, which --help names; --drive-c and $ZEB_DRIVE_C still win. A file
# that is missing, holds no whole map or comes with a second one is refused
# with one line and exit code 2 before anything is drawn.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$src/tests/e2e/lib/maps.bash"
# No emulator configuration and no drive from the environment.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
unset ZEB_DRIVE_C
mkdir -p "$HOME"

# headless_run KEYS ARGS...: the headless editor with the key script; sets rc.
headless_run() {
  printf '%s' "$1" > "$work/keys"
  shift
  rm -f "$work/screen.pgm"
  set +e
  "$editor" --headless --keys "$work/keys" --seed 11 --dump-screen "$work/screen.pgm" "$@" \
    > "$work/out" 2> "$work/err"
  rc=$?
  set -e
}
# same_map_area A B: whether the two screen dumps show the same map area (the grid
# of 64 x 30 fields, 10 pixels each, and its lines).
same_map_area() {
  python3 - "$1" "$2" <<'PY'
import sys
a = open(sys.argv[1], "rb").read()[-640 * 480:]
b = open(sys.argv[2], "rb").read()[-640 * 480:]
sys.exit(0 if a[:640 * 301] == b[:640 * 301] else 1)
PY
}

dos=$work/Spiele/dos
maps=$dos/ZEB/Zeb/Eigene
mkdir -p "$maps"
map_of '[(i * 7 + i // 64) % 15 for i in range(1920)]' > "$maps/Level1.map"

# The load list's way, on a drive of its own with the same map.
mkdir -p "$work/list/zeb/zeb/eigene"
cp "$maps/Level1.map" "$work/list/zeb/zeb/eigene/"
headless_run '<Esc>L<Enter>' --drive-c "$work/list"
[ "$rc" -eq 3 ] || fail "the load list's run gave exit $rc: $(cat "$work/err")"
cp "$work/screen.pgm" "$work/listed.pgm"

# The map named on the command line: drawn the same, its drive is drive C.
headless_run '' "$maps/Level1.map"
[ "$rc" -eq 3 ] || fail "zeb-editor MAP-FILE gave exit $rc: $(cat "$work/err")"
same_map_area "$work/screen.pgm" "$work/listed.pgm" ||
  fail "the map named on the command line is not drawn as the load list draws it"
help=$("$editor" --help "$maps/Level1.map")
grep -qxF "Drive C is now: $dos (the map's drive)" <<< "$help" ||
  fail "--help with a map in zeb/zeb/eigene: $(grep Drive <<< "$help")"
# Relative, the quit writes it as the autosave beside it.
cd "$maps"
headless_run '<Esc>q<Enter>' Level1.map
cd "$work"
[ "$rc" -eq 0 ] || fail "quit after zeb-editor MAP-FILE gave exit $rc: $(cat "$work/err")"
cmp -s "$maps/auto.map" "$maps/Level1.map" || fail "the autosave is not the map opened"
[ "$(ls "$dos")" = ZEB ] || fail "the map's drive got another maps folder: $(ls "$dos")"

# A drive named explicitly wins; the map outside it is still opened.
mkdir -p "$work/given" "$work/env"
headless_run '<Esc>q<Enter>' --drive-c "$work/given" "$maps/Level1.map"
[ "$rc" -eq 0 ] || fail "--drive-c and a map gave exit $rc: $(cat "$work/err")"
cmp -s "$work/given/zeb/zeb/eigene/auto.map" "$maps/Level1.map" ||
  fail "with --drive-c the autosave is not the map opened"
ZEB_DRIVE_C=$work/env "$editor" --help "$maps/Level1.map" | grep -qxF "Drive C is now: $work/env (\$ZEB_DRIVE_C)" ||
  fail "\$ZEB_DRIVE_C does not win over the map's drive"
# A map elsewhere leaves the drive as it would be.
cp "$maps/Level1.map" "$work/loose.map"
"$editor" --help "$work/loose.map" | grep -qxF "Drive C is now: $HOME/data/zeb/drive_c (the default)" ||
  fail "a map outside zeb/zeb/eigene changed the drive"

# Refused, each with one line and exit 2, drawing nothing.
printf '1 2 3 ' > "$work/short.map"
zeros 1919 > "$work/almost.map"
printf '0 0 x ' > "$work/broken.map"
mkdir "$work/folder.map"
while IFS='|' read -r file line; do
  headless_run '' --drive-c "$work/given" "$file"
  [ "$rc" -eq 2 ] || fail "$file: exit $rc, expected 2"
  [ "$(cat "$work/err")" = "zeb-editor: $line" ] || fail "$file: said '$(cat "$work/err")'"
  [ ! -e "$work/screen.pgm" ] || fail "$file: a screen was drawn"
done << LIST
$work/missing.map|cannot read the map file $work/missing.map
$work/short.map|$work/short.map is not a whole map: its numbers fill 3 of the 1920 cells
$work/almost.map|$work/almost.map is not a whole map: its numbers fill 1919 of the 1920 cells
$work/broken.map|$work/broken.map is not a whole map: its numbers fill 2 of the 1920 cells
$work/folder.map|cannot read the map file $work/folder.map
LIST
headless_run '' "$maps/Level1.map" "$work/loose.map"
[ "$rc" -eq 2 ] && grep -qx "zeb-editor: only one map file can be opened, not also '$work/loose.map'" "$work/err" ||
  fail "two maps: exit $rc, $(cat "$work/err")"
echo "open a map from the command line: ok"
