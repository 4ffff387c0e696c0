#!/usr/bin/env bash
# Map files end to end, byte for byte: a map saved with S, listed and loaded
# with L, written by Q and loaded again with A in later runs, on a drive folder
# of its own; and a maps folder whose names differ in case.
set -euo pipefail
editor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/maps.bash"
same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }

drive="$work/c"
maps="$drive/zeb/zeb/eigene"
mkdir "$drive"

# The start-up makes the maps folder.
run "$drive" ''
[ "$rc" -eq 3 ] || fail "empty script gave exit $rc"
[ -d "$maps" ] || fail "no maps folder after start-up"

# Types 3, 0 and 12 at the start of row 0: "3 0 12 " and 1917 empty fields.
{ printf '3 0 12 '; zeros 1917; } > "$work/three"
zeros 1920 > "$work/empty"
run "$drive" 'F3<Enter><Space><Right><Right>F12<Enter><Space><Esc>sLev1<Enter><Esc>q<Enter>'
[ "$rc" -eq 0 ] || fail "save and quit gave exit $rc"
same "$maps/Lev1.map" "$work/three"
same "$maps/auto.map" "$work/three"
[ "$(stat -c %s "$maps/Lev1.map")" -eq 3841 ] || fail "Lev1.map size"

# N, then Q: the autosave is the empty map; Lev1 stays.
run "$drive" '<Esc>N<Esc>q<Enter>'
[ "$rc" -eq 0 ] || fail "exit $rc"
same "$maps/auto.map" "$work/empty"
same "$maps/Lev1.map" "$work/three"

# L lists auto.map and Lev1.map; Down and Enter load Lev1, saved as copy.
run "$drive" '<Esc>l<Down><Enter><Esc>scopy<Enter><Esc>q<Enter>'
[ "$rc" -eq 0 ] || fail "exit $rc"
same "$maps/copy.map" "$work/three"
same "$maps/auto.map" "$work/three"

# A loads the autosave of the run before.
run "$drive" '<Esc>N<Esc>a<Esc>sfroma<Enter>'
[ "$rc" -eq 3 ] || fail "exit $rc"
same "$maps/froma.map" "$work/three"

# Saving over a longer map replaces all of it.
run "$drive" '<Esc>N<Esc>sLEV1<Enter>'
same "$maps/Lev1.map" "$work/empty"
[ "$(find "$maps" -name '.*' | wc -l)" -eq 0 ] || fail "temporary files left in the maps folder"

# A maps folder spelt in capitals is found, not made again beside it.
other="$work/d"
mkdir -p "$other/ZEB/Zeb/EIGENE"
cp "$work/three" "$other/ZEB/Zeb/EIGENE/LEV1.MAP"
run "$other" '<Esc>l<Enter><Esc>q<Enter>'
[ "$rc" -eq 0 ] || fail "exit $rc"
[ "$(ls "$other")" = ZEB ] || fail "a second zeb folder: $(ls "$other")"
[ "$(ls "$other/ZEB/Zeb/EIGENE" | tr '\n' ' ')" = "LEV1.MAP auto.map " ] || fail "maps: $(ls "$other/ZEB/Zeb/EIGENE")"
same "$other/ZEB/Zeb/EIGENE/auto.map" "$work/three"
echo "map files: all passed"
