#!/usr/bin/env bash
# The Tiled extension tools/tiled/zeb-map-format.js in Debian's tiled: the
# "zeb" map format it registers reads and writes .map files through zebmap.
#
#  - `tiled --export-map zeb` from TMX and JSON maps in each of Tiled's layer
#    formats gives the map byte for byte, and `tiled --export-map tmx|json`
#    of the .map back again imports byte for byte;
#  - a .map converted by Tiled alone, .map -> .tmx -> .map, is unchanged;
#  - Tiled's window (offscreen) opens a .map, a script run inside it changes
#    one cell through Tiled's own editing calls and saves with Tiled's Save
#    action: exactly that cell changes in the file;
#  - relative paths on Tiled's command line keep the tileset picture
#    (tmxrasterizer draws Tiled's TMX of a .map as zebmap render draws it);
#  - what zebmap refuses fails in Tiled with zebmap's own line on standard
#    error, and a missing zebmap says how to name it;
#  - zebmap is started without a shell: found through ZEBMAP, beside the
#    extension, or on the PATH, in that order, also with no sh on the PATH.
#
# Tiled 1.8 has no way to run a script from its command line (no
# --evaluate); the script that edits the map is a second extension, put only
# into this test's throw-away extensions folder, that acts when Tiled opens a
# document. Tiled's Quit action does nothing before its window has shown and
# closing the document from that moment crashes it, so the test ends the
# Tiled it started itself once the script says the map is saved.
set -euo pipefail
editor=$1
source_dir=$2
zebmap=$(cd "$(dirname "$editor")" && pwd)/zebmap
work=$(mktemp -d)
tiled_pid=""
cleanup() {
  [ -n "$tiled_pid" ] && kill "$tiled_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=lib/tiled.bash
source "$(dirname "$0")/lib/tiled.bash"

# The extension installed as the README says, zebmap named by ZEBMAP.
extensions="$XDG_CONFIG_HOME/tiled/extensions"
mkdir -p "$extensions"
cp "$source_dir/tools/tiled/zeb-map-format.js" "$extensions/"
export ZEBMAP="$zebmap"
peer() { "${offline[@]}" "$@" 2>> "$work/peer.log" || fail "$* failed: $(tail -3 "$work/peer.log")"; }
# Read whole before it is searched: grep -q stops at the match, and Tiled,
# still writing, would end on a broken pipe.
formats=$(tiled --export-formats 2> /dev/null) || fail "tiled --export-formats failed"
grep -qx ' zeb' <<< "$formats" || fail "Tiled does not list the zeb map format"

cd "$work"
python3 - all.map plain.map <<'PY'
import sys
cells = [(i * 7 + i // 64) % 15 for i in range(1920)]
open(sys.argv[1], "w").write("".join(f"{v} " for v in cells))
plain = [c if c not in (3, 12, 13) else 4 for c in cells]
plain[200] = 6
plain = [c if c != 6 or i == 200 else 0 for i, c in enumerate(plain)]
open(sys.argv[2], "w").write("".join(f"{v} " for v in plain))
PY

same() {  # same FILE WANTED WHAT
  cmp -s "$1" "$2" || fail "$3: $1 differs from $2"
}

for format in csv base64 base64-zlib base64-gzip base64-zstd xml; do
  for form in tmx tmj; do
    [ "$format/$form" = xml/tmj ] && continue
    name="$format.$form"
    "$zebmap" export all.map -o "$name" --layer-format "$format" --seed 5
    peer tiled --export-map zeb "$name" "$name.map"
    same "$name.map" all.map "Tiled's zeb export of $name"
    for back in tmx json; do
      peer tiled --export-map "$back" "$name.map" "$name.map.$back"
      "$zebmap" import "$name.map.$back" -o "$name.map.$back.map" 2> /dev/null
      same "$name.map.$back.map" all.map "Tiled's $back of the .map from $name"
    done
    peer tiled --export-map zeb "$name.map.tmx" "$name.again.map"
    same "$name.again.map" all.map "Tiled's .map -> .tmx -> .map from $name"
  done
done

# Relative names on Tiled's command line: the TMX Tiled writes of a .map
# finds the tileset picture, the one in the cache.
"$zebmap" render plain.map -o plain_render.png
mkdir -p sub
cp plain.map sub/rel.map
(cd sub && peer tiled --export-map tmx rel.map rel.tmx)
peer tmxrasterizer sub/rel.tmx rel.png
[ "$(identify -format '%w x %h' rel.png)" = "640 x 300" ] || fail "tmxrasterizer of Tiled's TMX of a .map"
convert rel.png -depth 8 rgb:rel.rgb
convert plain_render.png -depth 8 rgb:plain_render.rgb
cmp -s rel.rgb <(head -c $((640 * 300 * 3)) plain_render.rgb) ||
  fail "Tiled's TMX of a .map does not draw as zebmap render"
ls "$XDG_CACHE_HOME"/zeb-tiled/rel-*/rel_tiles.png > /dev/null || fail "no tileset picture in the cache"

# A script inside Tiled's window: open the .map, set the cell of row 2,
# column 5 to the tile whose field type property is 9, save, say so.
cat > "$extensions/zz-edit-one-cell.js" <<'JS'
tiled.assetOpened.connect(function (map) {
  try {
    var tileset = map.tilesets[0];
    var nine = null;
    for (var i = 0; i < tileset.tiles.length; ++i)
      if (tileset.tiles[i].property("field type") === 9) nine = tileset.tiles[i];
    var edit = map.layerAt(0).edit();
    edit.setTile(5, 2, nine);
    edit.apply();
    tiled.trigger("Save");
    console.error("edit-one-cell: " + (map.modified ? "not saved" : "saved") + " " + map.fileName);
  } catch (e) {
    console.error("edit-one-cell: failed: " + e);
  }
});
JS
cp plain.map edit.map
"${offline[@]}" tiled --new-instance "$work/edit.map" 2> gui.log &
tiled_pid=$!
for _ in $(seq 600); do
  grep -q "edit-one-cell: " gui.log && break
  kill -0 "$tiled_pid" 2> /dev/null || break
  sleep 0.1
done
kill "$tiled_pid" 2> /dev/null || true
wait "$tiled_pid" 2> /dev/null || true
tiled_pid=""
rm "$extensions/zz-edit-one-cell.js"
grep -q "edit-one-cell: saved $work/edit.map" gui.log || fail "the script in Tiled did not save: $(tail -3 gui.log)"
python3 - plain.map edited_want.map <<'PY'
import sys
cells = open(sys.argv[1]).read().split()
cells[2 * 64 + 5] = "9"
open(sys.argv[2], "w").write("".join(f"{v} " for v in cells))
PY
same edit.map edited_want.map "the map the script in Tiled saved"
[ "$("$zebmap" diff plain.map edit.map || true)" = "row 2, column 5: 4 -> 9" ] || fail "zebmap diff after the edit"

# What zebmap refuses, Tiled refuses with zebmap's line, naming the .map.
printf '6 0 99 ' > bad.map
if tiled --export-map tmx bad.map bad.tmx 2> bad.log; then fail "Tiled opened a map with a 99"; fi
grep -q "zebmap: $work/bad.map: cell 2 (row 0, column 2) holds 99" bad.log || fail "no zebmap line: $(cat bad.log)"
"$zebmap" export all.map -o layers.tmx
sed -i 's|</map>|<objectgroup id="2" name="things"/></map>|' layers.tmx
if tiled --export-map zeb layers.tmx layers.map 2> layers.log; then fail "Tiled saved a map of 2 layers"; fi
grep -q "zeb-map-format: zebmap: $work/layers.map: a ZEB map has one layer, this map 2" layers.log ||
  fail "the error of a map of 2 layers: $(cat layers.log)"
[ ! -e layers.map ] || fail "a refused map was written"
"$zebmap" export all.map -o all.tmx
if ZEBMAP=$work/no-zebmap tiled --export-map zeb all.tmx x.map 2> none.log; then fail "no zebmap, yet saved"; fi
grep -q "zebmap was not found: put it on the PATH or set ZEBMAP to its path" none.log ||
  fail "a missing zebmap: $(cat none.log)"

# Without ZEBMAP: the zebmap beside the extension, else the one on the PATH.
# The PATH holds only a folder of links to Tiled and its own tools, so no
# shell could be found there.
mkdir -p bin
ln -s "$(command -v tiled)" bin/tiled
unset ZEBMAP
rm -f beside.map path.map
if env PATH="$work/bin" tiled --export-map zeb all.tmx x.map 2> none.log; then fail "no zebmap anywhere, yet saved"; fi
grep -q "zebmap was not found: put it on the PATH or set ZEBMAP to its path" none.log ||
  fail "no zebmap anywhere: $(cat none.log)"
ln -s "$zebmap" "$extensions/zebmap"
peer env PATH="$work/bin" tiled --export-map zeb all.tmx beside.map
same beside.map all.map "Tiled's zeb export with zebmap beside the extension"
rm "$extensions/zebmap"
ln -s "$zebmap" bin/zebmap
peer env PATH="$work/bin" tiled --export-map zeb all.tmx path.map
same path.map all.map "Tiled's zeb export with zebmap on the PATH"
echo "the zeb map format in Tiled: all passed"
