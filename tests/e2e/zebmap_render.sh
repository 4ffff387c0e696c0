#!/usr/bin/env bash
# zebmap render against the real editor: the headless editor loads a map with
# Esc A right after its start-up and dumps its screen; zebmap render of the
# same map with the same seed must give the same map area, pixel for pixel,
# except the editor's white cursor frame on cell (0, 0). Also the scale, the
# folder form of -o and the errors.
set -euo pipefail
editor=$1
src=$2
zebmap=$(dirname "$editor")/zebmap
work=$(mktemp -d)
mkdir "$work/c"  # the drive folder: one given with --drive-c must exist
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
maps="$work/c/zeb/zeb/eigene"
mkdir -p "$maps"

# Every field type, the random ones (3, 12, 13) many times, a value the
# editor draws as nothing (99) and a GO field.
python3 - "$maps/auto.map" <<'PY'
import sys
cells = [(i * 7 + i // 64) % 15 for i in range(1920)]
cells[5] = 99
cells[1919] = -1
open(sys.argv[1], "w").write("".join(f"{v} " for v in cells))
PY

# The colour numbers of a PNG in the 16 colours, as one byte a pixel.
to_colours() {  # to_colours PNG OUT
  convert "$1" -depth 8 rgb:- | python3 -c '
import sys
vga = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
index = {c: i for i, c in enumerate(vga)}
data = sys.stdin.buffer.read()
out = bytes(index[(data[i] << 16) | (data[i + 1] << 8) | data[i + 2]] for i in range(0, len(data), 3))
open(sys.argv[1], "wb").write(out)' "$2"
}

for seed in 7 123456; do
  printf '<Esc>A' > "$work/keys"
  set +e
  "$editor" --headless --drive-c "$work/c" --keys "$work/keys" --seed $seed \
    --dump-screen "$work/editor.pgm" > /dev/null 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 3 ] || fail "editor exit $rc: $(cat "$work/err")"
  "$zebmap" render "$maps/auto.map" -o "$work/render.png" --seed $seed
  [ "$(identify -format '%w x %h' "$work/render.png")" = "640 x 301" ] || fail "render size"
  to_colours "$work/render.png" "$work/render.idx"
  python3 - "$work/editor.pgm" "$work/render.idx" "$src" <<'PY' || fail "seed $seed: render differs from the editor"
import sys
sys.path.insert(0, sys.argv[3] + "/tests/e2e/lib")
import pgm
screen = pgm.load(sys.argv[1])
render = open(sys.argv[2], "rb").read()
assert len(render) == 640 * 301
frame = {(x, y) for x in range(11) for y in (0, 10)} | {(x, y) for y in range(11) for x in (0, 10)}
bad = []
for y in range(301):
    for x in range(640):
        want = 15 if (x, y) in frame else pgm.pixel(screen, x, y)
        if (x, y) in frame and (pgm.pixel(screen, x, y) != 15 or render[y * 640 + x] != 0):
            bad.append((x, y, "frame"))
        elif (x, y) not in frame and render[y * 640 + x] != want:
            bad.append((x, y, render[y * 640 + x], want))
for b in bad[:10]:
    print("pixel", b, file=sys.stderr)
# The random pictures are there: type 3 cells are red with light red dots.
assert any(render[y * 640 + x] == 12 for y in range(301) for x in range(640))
sys.exit(1 if bad else 0)
PY
done

# --scale 3 makes every pixel a 3 x 3 block of the same picture.
"$zebmap" render "$maps/auto.map" -o "$work/big.png" --seed 7 --scale 3
[ "$(identify -format '%w x %h' "$work/big.png")" = "1920 x 903" ] || fail "scale 3 size"
to_colours "$work/big.png" "$work/big.idx"
"$zebmap" render "$maps/auto.map" -o "$work/one.png" --seed 7
to_colours "$work/one.png" "$work/one.idx"
python3 - "$work/one.idx" "$work/big.idx" <<'PY' || fail "scale 3 is not the picture enlarged"
import sys
one = open(sys.argv[1], "rb").read()
big = open(sys.argv[2], "rb").read()
ok = all(big[y * 1920 + x] == one[(y // 3) * 640 + x // 3] for y in range(903) for x in range(1920))
sys.exit(0 if ok else 1)
PY

# Several maps, or a folder, go to OUT/NAME.png; a map that cannot be read is
# one line on stderr and exit 2, and the others are still drawn.
cp "$maps/auto.map" "$work/second.map"
set +e
"$zebmap" render "$maps/auto.map" "$work/missing.map" "$work/second.map" -o "$work/pictures" \
  --seed 7 2> "$work/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a missing map gave exit $rc"
[ "$(wc -l < "$work/err")" -eq 1 ] || fail "missing map message: $(cat "$work/err")"
grep -q "missing.map" "$work/err" || fail "the message does not name the map"
cmp -s "$work/pictures/auto.png" "$work/one.png" || fail "folder picture differs from the single one"
[ -s "$work/pictures/second.png" ] || fail "the map after the missing one was not drawn"
"$zebmap" render "$maps" -o "$work/folder" --seed 7
cmp -s "$work/folder/auto.png" "$work/one.png" || fail "a folder argument"

# Usage errors: one line, exit 2.
for args in "render" "render $maps/auto.map" "render $maps/auto.map -o x.png --scale 0" \
  "render $maps/auto.map -o x.png --seed -1" "render $maps/auto.map $work/second.map -o $work/one.png/x" \
  "frobnicate" "render --bogus"; do
  set +e
  # shellcheck disable=SC2086
  "$zebmap" $args > /dev/null 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "'$args' gave exit $rc"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "'$args' message: $(cat "$work/err")"
done
echo "zebmap render: all passed"
