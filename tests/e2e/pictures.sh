#!/usr/bin/env bash
# Every field type placed through the real binary, then a second GO field,
# which removes the first and redraws the map; the screen dump is checked at
# named pixels. With a third argument the same run is repeated with a PNG dump
# to that file: docs/editor.png is made that way (tests/docs/make_pictures.sh).
#
# Layout of the map (cells are column, row): types 1..14 in row 2, each in the
# column of its number; type 1 and then 0 stamped on (15, 2); the first GO
# field on (6, 2), the second on (6, 4); after the second GO a type 3 placed on
# (3, 4), where the cursor stays.
set -euo pipefail
editor=$1
src=$2
png=${3:-}
work=$(mktemp -d)
mkdir "$work/c"  # the drive folder: one given with --drive-c must exist
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
repeat() { for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
place() { printf 'F%s<Enter><Space>' "$1"; }

{
  printf '<Down><Down><Right>'
  for type in 1 2 3 4 5; do place $type; printf '<Right>'; done
  place 6                                   # first GO: the cursor goes to (0, 0)
  printf '<Down><Down>'; repeat '<Right>' 7
  for type in 7 8 9 10 11 12 13 14; do place $type; printf '<Right>'; done
  place 1; place 0
  printf '<Down><Down>'; repeat '<Left>' 9
  place 6                                   # second GO, on (6, 4)
  repeat '<Down>' 4; repeat '<Right>' 3
  place 3
  printf '.'                                # a key for the pass that shows the last one
} > "$work/keys"

run() {  # run DUMP: the key script with a fixed seed, the screen dumped to DUMP
  set +e
  "$editor" --headless --keys "$work/keys" --drive-c "$work/c" --seed 1 --dump-screen "$1" \
    > "$work/out" 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 3 ] || fail "the key script ended with exit $rc: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "zeb-editor: the key script ran out" ] ||
    fail "unexpected stderr: $(cat "$work/err")"
  return 0
}
run "$work/screen.pgm"
[ -n "$png" ] && run "$png"

python3 - "$work/screen.pgm" "$src" <<'PY'
import sys
sys.path.insert(0, sys.argv[2] + "/tests/e2e/lib")
import pgm
p = pgm.load(sys.argv[1])

def cell(column, row, a, b, colour):
    """(a, b) relative to the origin of cell (column, row)."""
    return (10 * column + a, 10 * row + b, colour)

def interior(column, row):
    return [pgm.pixel(p, 10 * column + a, 10 * row + b) for b in range(1, 10) for a in range(1, 10)]

def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)

# Row 2: the pictures of types 1..14, all drawn anew by the second GO's redraw.
pgm.expect(p, [
    cell(1, 2, 1, 1, 7), cell(1, 2, 5, 5, 8),                        # concentric squares
    cell(2, 2, 5, 9, 2), cell(2, 2, 1, 5, 2), cell(2, 2, 5, 5, 0),   # circle on its base
    cell(3, 2, 1, 1, 4), cell(3, 2, 1, 9, 4), cell(3, 2, 9, 1, 4),   # red square
    cell(4, 2, 2, 1, 8), cell(4, 2, 1, 1, 0), cell(4, 2, 1, 2, 8),   # lattice
    cell(5, 2, 1, 4, 8), cell(5, 2, 3, 4, 4), cell(5, 2, 4, 7, 6),   # gable
    cell(7, 2, 4, 2, 4), cell(7, 2, 6, 2, 4), cell(7, 2, 5, 2, 0),   # two circles
    cell(8, 2, 1, 4, 8), cell(8, 2, 6, 8, 6),                        # crossed gable
    cell(9, 2, 2, 6, 9), cell(9, 2, 3, 2, 14), cell(9, 2, 3, 4, 1),  # blue figure
    cell(10, 2, 2, 6, 12), cell(10, 2, 3, 4, 4),                     # red figure
    cell(11, 2, 5, 5, 4), cell(11, 2, 1, 4, 8), cell(11, 2, 1, 1, 0),
    cell(12, 2, 1, 1, 15), cell(13, 2, 1, 1, 1),                     # dotted squares
    cell(14, 2, 2, 5, 7), cell(14, 2, 5, 2, 0), cell(14, 2, 2, 6, 8), cell(14, 2, 3, 8, 5),
    cell(6, 4, 1, 1, 9), cell(6, 4, 5, 5, 9), cell(6, 4, 5, 3, 0),   # the second GO field
])
for column, base, dot in [(3, 4, 12), (12, 15, 1), (13, 1, 3)]:
    colours = interior(column, 2)
    if set(colours) - {base, dot} or not 1 <= colours.count(dot) <= 6:
        fail(f"cell ({column}, 2): {colours.count(dot)} dots, colours {sorted(set(colours))}")
if 15 not in interior(8, 2):
    fail("cell (8, 2): no white cross")
# The first GO field is gone; type 0 blanked the type 1 under it.
for column, row in [(6, 2), (15, 2)]:
    if set(interior(column, row)) != {0}:
        fail(f"cell ({column}, {row}) is not empty")
# The type 3 placed after the redraw: red and light red only.
if set(interior(3, 4)) - {4, 12}:
    fail(f"cell (3, 4): colours {sorted(set(interior(3, 4)))}")
# Nothing else in the map area: every other pixel of rows 0..300 is black but
# the cursor frame on (3, 4).
drawn = {(10 * c + a, 10 * r + b) for c, r in [(c, 2) for c in range(1, 15)] + [(6, 4), (3, 4)]
         for a in range(1, 10) for b in range(1, 10)}
frame = {(x, y) for x in range(30, 41) for y in range(40, 51) if x in (30, 40) or y in (40, 50)}
stray = [(x, y) for y in range(301) for x in range(640)
         if (x, y) not in drawn and (x, y) not in frame and pgm.pixel(p, x, y) != 0]
if stray:
    fail(f"{len(stray)} stray pixels in the map area, first {stray[0]}")
pgm.expect(p, [(x, y, 15) for x, y in sorted(frame)])
# The fixed screen: bands, the empty icon, the GO icon's square.
pgm.expect(p, [(0, 315, 1), (639, 320, 1), (0, 395, 1), (639, 400, 1), (0, 314, 0), (0, 401, 0),
               (0, 420, 15), (20, 440, 15), (191, 420, 15), (211, 440, 15)])
PY
echo "pictures: ok"
