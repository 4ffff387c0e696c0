#!/usr/bin/env bash
# Draws the editor's pictures of the README and docs/ with the headless
# editor, from the key scripts in tests/docs/keys/ (seed 1, an empty drive
# folder each time), and writes them below OUT as docs/ holds them:
#
#   make_pictures.sh EDITOR SRC OUT
#
#   OUT/editor.png              the whole screen, every field type placed
#                               (tests/e2e/pictures.sh)
#   OUT/first-level/N-STEP.png  a first level, step by step: each step's
#                               key script runs after those of the steps before
#   OUT/first-level/farewell.txt  the text screen after the last step
#   OUT/fields/icon-K.png       palette icon of field type K, twice its size
#   OUT/fields/cell-K.png       type K placed in its cell, four times its size
#   OUT/fields/cell-3-redrawn.png  type 3 after a redraw of the map
#
# Crops and scales are ImageMagick's: -scale by whole factors repeats pixels,
# and a picture of at most 16 colours stays a 4-bit palette PNG.
set -euo pipefail
editor=$1
src=$2
out=$3
keys=$src/tests/docs/keys
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# dump SCRIPT NAME: runs the key script on an empty drive folder; leaves
# $work/NAME.png (the graphics screen), $work/NAME.txt (the text screen) and
# the drive folder $work/NAME.c.
dump() {
  mkdir "$work/$2.c"
  set +e
  "$editor" --headless --keys "$1" --drive-c "$work/$2.c" --seed 1 \
    --dump-screen "$work/$2.png" --dump-text "$work/$2.txt" > /dev/null 2> "$work/$2.err"
  local rc=$?
  set -e
  [ "$rc" -eq 3 ] || fail "$2: the key script ended with exit $rc: $(cat "$work/$2.err")"
}

# crop DUMP WIDTH HEIGHT X Y FACTOR OUT: the screen pixels X..X+WIDTH-1 by
# Y..Y+HEIGHT-1, each FACTOR x FACTOR times.
crop() {
  convert "$work/$1.png" -crop "$2x$3+$4+$5" +repage -scale "$((100 * $6))%" -strip "$7"
}

mkdir -p "$out/first-level" "$out/fields"
bash "$src/tests/e2e/pictures.sh" "$editor" "$src" "$out/editor.png" > /dev/null

# The first level. Screen regions: the map area's top-left 14 x 7 cells
# (x 0..140, y 0..70), the prompt line (y 325..335), and the prompt and
# status lines with the palette strip (y 310..445, x 0..449).
: > "$work/level.keys"
for step in 1-choose 2-place 3-go 4-save 5-load 6-quit; do
  cat "$keys/$step.keys" >> "$work/level.keys"
  cp "$work/level.keys" "$work/$step.keys"
  dump "$work/$step.keys" "$step"
done
crop 1-choose 450 136 0 310 2 "$out/first-level/1-choose.png"
for step in 2-place 3-go 5-load; do
  crop "$step" 141 71 0 0 3 "$out/first-level/$step.png"
done
crop 4-save 640 20 0 320 2 "$out/first-level/4-save.png"
maps=$work/6-quit.c/zeb/zeb/eigene
if [ ! -f "$maps/level1.map" ] || [ ! -f "$maps/auto.map" ]; then
  fail "the first level saved no level1.map and auto.map"
fi
cmp -s "$maps/level1.map" "$maps/auto.map" || fail "auto.map is not the level saved as level1.map"
sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/6-quit.txt" > "$out/first-level/farewell.txt"

# The field types: each placed once in row 1, type K in column 2K + 1 (the
# GO field first, since placing it redraws the map); then a second GO field,
# whose redraw draws type 3 anew. Palette icon K: x L(K)..L(K)+20, y 419..441.
dump "$keys/fields.keys" fields
cat "$keys/fields.keys" "$keys/fields-redrawn.keys" > "$work/redrawn.keys"
dump "$work/redrawn.keys" redrawn
icon_left=(0 45 74 101 131 161 191 221 251 281 311 341 371 401 431)
for type in $(seq 0 14); do
  crop fields 21 23 "${icon_left[type]}" 419 2 "$out/fields/icon-$type.png"
  crop fields 11 11 $((10 * (2 * type + 1))) 10 4 "$out/fields/cell-$type.png"
done
crop redrawn 11 11 70 10 4 "$out/fields/cell-3-redrawn.png"
