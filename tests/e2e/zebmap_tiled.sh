#!/usr/bin/env bash
# zebmap export and import against the real Tiled (Debian's package tiled):
# Tiled's own CSV export of our .tmj and .tmx gives the map's field types,
# its tmxrasterizer draws our TMX and JSON exports as zebmap render draws the
# map, and for each of Tiled's layer formats, each of our forms (TMX, JSON)
# and both places of the tileset (in the map, in a file of its own), the map
# Tiled writes from it in the other form, and back again, imports byte for
# byte and still carries each tile's field type and the GO tile's type.
#
# Tiled runs offscreen with a throw-away home and config that turn off its
# update check and news, and without a network where one can be taken away.
set -euo pipefail
editor=$1
zebmap=$(dirname "$editor")/zebmap
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=lib/tiled.bash
source "$(dirname "$0")/lib/tiled.bash"
peer() { "${offline[@]}" "$@" 2>> "$work/peer.log" || fail "$1 failed: $(tail -3 "$work/peer.log")"; }

# Every field type, each in many places; and one without the random ones.
python3 - "$work/all.map" "$work/plain.map" <<'PY'
import sys
cells = [(i * 7 + i // 64) % 15 for i in range(1920)]
open(sys.argv[1], "w").write("".join(f"{v} " for v in cells))
plain = [c if c not in (3, 12, 13) else 4 for c in cells]
open(sys.argv[2], "w").write("".join(f"{v} " for v in plain))
PY

# The 30 rows of Tiled's CSV equal the map's rows of field types.
same_as_csv() {  # same_as_csv MAP CSV
  python3 - "$1" "$2" <<'PY'
import sys
cells = open(sys.argv[1]).read().split()
rows = open(sys.argv[2]).read().splitlines()
assert len(rows) == 30, f"{len(rows)} rows"
for r, row in enumerate(rows):
    assert row.split(",") == cells[r * 64:(r + 1) * 64], f"row {r}: {row}"
PY
}

for ext in tmj tmx; do
  for form in "10" "11" "10 --external-tileset"; do
    name="m${form// /}.$ext"
    # shellcheck disable=SC2086
    "$zebmap" export "$work/all.map" -o "$work/$name" --seed 3 --tile-size $form
    peer tiled --export-map csv "$work/$name" "$work/$name.csv"
    same_as_csv "$work/all.map" "$work/$name.csv" || fail "$name: Tiled's CSV differs from the map"
    peer tmxrasterizer "$work/$name" "$work/$name.png"
    size=${form%% *}
    want="$((64 * size)) x $((30 * size))"
    [ "$(identify -format '%w x %h' "$work/$name.png")" = "$want" ] || fail "tmxrasterizer size for $name"
    "$zebmap" import "$work/$name" -o "$work/$name.map" 2> /dev/null
    cmp -s "$work/$name.map" "$work/all.map" || fail "$name: the round trip is not byte-exact"
  done
done

# Every layer format, both forms, both places of the tileset: Tiled writes
# the map in the other form and back again; each imports byte for byte, and
# Tiled has kept the tiles' properties (so it read them as ours).
tiled_kept_tiles() {  # tiled_kept_tiles TILED_JSON_MAP
  python3 - "$1" <<'PY'
import json, sys
tiles = json.load(open(sys.argv[1]))["tilesets"][0]["tiles"]
for k in range(15):
    want = {"id": k, "properties": [{"name": "field type", "type": "int", "value": k}]}
    if k == 6:
        want["type"] = "GO"
    assert tiles[k] == want, f"tile {k}: {tiles[k]}"
PY
}
other() { [ "$1" = tmx ] && echo json || echo tmx; }
for format in csv base64 base64-zlib base64-gzip base64-zstd xml; do
  for ext in tmx tmj; do
    [ "$format/$ext" = xml/tmj ] && continue  # XML is TMX's alone
    for tileset in "" --external-tileset; do
      name="f_$format$tileset.$ext"
      "$zebmap" export "$work/all.map" -o "$work/$name" --layer-format "$format" $tileset
      there=$(other "$ext") back=$([ "$ext" = tmx ] && echo tmx || echo json)
      peer tiled --export-map "$there" "$work/$name" "$work/$name.$there"
      peer tiled --export-map "$back" "$work/$name.$there" "$work/$name.$there.$back"
      # Tiled itself in the XML format (its JSON has none): TMX to TMX.
      [ "$format" = xml ] && peer tiled --export-map tmx "$work/$name" "$work/$name.$there.$back"
      [ "$format" = xml ] && { grep -q '<tile gid="1"/>' "$work/$name.$there.$back" || fail "Tiled's XML"; }
      for made in "$work/$name.$there" "$work/$name.$there.$back"; do
        "$zebmap" import "$made" -o "$made.map" 2> /dev/null || fail "import of Tiled's $made"
        cmp -s "$made.map" "$work/all.map" || fail "Tiled's $made did not come back byte-exact"
      done
      peer tiled --export-map json --embed-tilesets "$work/$name" "$work/$name.kept.json"
      tiled_kept_tiles "$work/$name.kept.json" || fail "$name: Tiled lost the tiles' properties"
    done
  done
done

# Tiled writes the map again in its own JSON; that imports back byte for byte.
peer tiled --export-map json "$work/m10.tmj" "$work/by_tiled.tmj"
"$zebmap" import "$work/by_tiled.tmj" -o "$work/by_tiled.map" 2> /dev/null
cmp -s "$work/by_tiled.map" "$work/all.map" || fail "the map Tiled wrote did not come back byte-exact"
peer tiled --export-map json --embed-tilesets "$work/m10--external-tileset.tmj" "$work/embedded.tmj"
"$zebmap" import "$work/embedded.tmj" -o "$work/embedded.map" 2> /dev/null
cmp -s "$work/embedded.map" "$work/all.map" || fail "the tileset Tiled embedded"

# tmxrasterizer draws the export as zebmap render draws the map (without the
# random pictures, which each drawing makes anew): with 10 x 10 tiles its
# picture is rows 0..299 of the render; with 11 x 11 tiles each tile is the
# cell's whole square.
"$zebmap" render "$work/plain.map" -o "$work/plain_render.png"
convert "$work/plain_render.png" -depth 8 rgb:"$work/plain_render.rgb"
for ext in tmj tmx; do
for size in 10 11; do
  "$zebmap" export "$work/plain.map" -o "$work/plain$size.$ext" --tile-size $size --layer-format base64-zlib
  peer tmxrasterizer "$work/plain$size.$ext" "$work/plain$size.png"
  convert "$work/plain$size.png" -depth 8 rgb:"$work/plain$size.rgb"
done
python3 - "$work/plain_render.rgb" "$work/plain10.rgb" "$work/plain11.rgb" <<'PY' || fail "tmxrasterizer's picture of our .$ext differs from zebmap render"
import sys
render, ten, eleven = (open(f, "rb").read() for f in sys.argv[1:4])
def px(data, width, x, y):
    i = (y * width + x) * 3
    return data[i:i + 3]
bad = [(x, y) for y in range(300) for x in range(640) if px(ten, 640, x, y) != px(render, 640, x, y)]
for c in range(64):
    for r in range(30):
        for a in range(11):
            for b in range(11):
                x, y = 10 * c + a, 10 * r + b  # x = 640 lies off the editor's screen
                if x < 640 and px(eleven, 704, 11 * c + a, 11 * r + b) != px(render, 640, x, y):
                    bad.append((c, r, a, b))
if bad:
    print("differing pixels:", bad[:10], file=sys.stderr)
sys.exit(1 if bad else 0)
PY
done
echo "zebmap and Tiled: all passed"
