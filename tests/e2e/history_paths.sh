#!/usr/bin/env bash
# The map history through the real binary: each way the editor lets a map go
# (N, L and A over an unsaved map, S over other content, the autoalt.map an
# autosave replaces, Ctrl-Break, a failed autosave, three runs that each quit)
# makes exactly one entry, byte for byte the map it keeps, with the reason
# and name in its file name and the drive folder beside it; the ways that
# lose nothing make none.
set -euo pipefail
editor=$1
work=$(mktemp -d)
mkdir "$work/c"  # the drive folder: one given with --drive-c must exist
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/maps.bash"
maps="$work/c/zeb/zeb/eigene"
export ZEB_HISTORY="$work/history"
unset ZEB_HISTORY_KEEP

map_of '[1] + [0] * 1919' > "$work/one"      # what placing type 1 at (0, 0) makes
map_of '[2, 2] + [0] * 1918' > "$work/two"
map_of '[3] * 1920' > "$work/three"
place='F1<Enter><Space>'

# fresh: an empty drive and an empty history.
fresh() {
  rm -rf "$work/c" "$ZEB_HISTORY"
  mkdir -p "$maps"
}
# entries: the history's map entries, oldest first.
entries() { [ ! -d "$ZEB_HISTORY" ] || find "$ZEB_HISTORY" -maxdepth 1 -name '*.map' | sort; }
# one_entry WHAT REASON NAME FILE: the history holds exactly one entry, of
# that reason and name, equal to FILE, with the drive folder beside it.
one_entry() {
  local list
  list=$(entries)
  [ "$(grep -c . <<< "$list")" -eq 1 ] || fail "$1: entries: ${list:-none}"
  local name
  name=$(basename "$list")
  [[ $name =~ ^[0-9]{8}-[0-9]{6}\.[0-9]{3}_$2_$3\.map$ ]] || fail "$1: entry named $name"
  cmp -s "$list" "$4" || fail "$1: the entry is not the map it keeps"
  [ "$(cat "${list%.map}.drive")" = "$work/c" ] || fail "$1: drive folder $(cat "${list%.map}.drive")"
  [ -z "$(find "$ZEB_HISTORY" -name '.*')" ] || fail "$1: a temporary file is left"
}
no_entry() {
  [ -z "$(entries)" ] || fail "$1: entries $(entries)"
}

# N over a placed field: the map as it was.
fresh
run "$work/c" "$place<Esc>n"
one_entry "N" new "" "$work/one"
# L over a placed field: the map being edited, named as it was loaded.
fresh
cp "$work/two" "$maps/other.map"
run "$work/c" "<Esc>l<Enter>$place<Esc>l<Enter>"
map_of '[1, 2] + [0] * 1918' > "$work/two.placed"
one_entry "L" load other "$work/two.placed"
cmp -s "$maps/other.map" "$work/two" || fail "L changed the map file"
# A over a placed field.
fresh
cp "$work/two" "$maps/auto.map"
run "$work/c" "$place<Esc>a"
one_entry "A" autosave "" "$work/one"
# S over another map: that map's old content, under the name it is replaced under.
fresh
cp "$work/two" "$maps/LEVEL1.map"
run "$work/c" "$place<Esc>sLEVEL1<Enter>"
one_entry "S" save LEVEL1 "$work/two"
cmp -s "$maps/LEVEL1.map" "$work/one" || fail "S did not save"
# The autosave replaces autoalt.map: its old content.
fresh
cp "$work/two" "$maps/auto.map"
cp "$work/three" "$maps/autoalt.map"
run "$work/c" "$place<Esc>q<Enter>"
[ "$rc" -eq 0 ] || fail "quit gave $rc"
one_entry "the autosave" autosave autoalt "$work/three"
cmp -s "$maps/autoalt.map" "$work/two" || fail "autoalt.map is not the last autosave"
# Ctrl-Break: the map being edited; "^C" and exit 255 as always.
fresh
run "$work/c" "$place<Ctrl-Break>"
[ "$rc" -eq 255 ] || fail "Ctrl-Break gave $rc"
[ "$(cat "$work/out")" = "^C" ] || fail "Ctrl-Break wrote $(cat "$work/out")"
one_entry "Ctrl-Break" break "" "$work/one"
# A failed autosave (auto.map is a folder): the map, and the line says where.
fresh
mkdir "$maps/auto.map"
set +e
"$editor" --headless --keys <(printf '%s' "$place<Esc>q<Enter>") --drive-c "$work/c" \
  > /dev/null 2> "$work/err"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "the failed autosave gave $rc"
one_entry "the failed autosave" failed-autosave "" "$work/one"
[ "$(tail -n 1 "$work/err")" = "zeb-editor: the map that could not be saved is kept as $(entries)" ] ||
  fail "the failed autosave told: $(cat "$work/err")"
[ "$(grep -c . "$work/err")" -eq 2 ] || fail "the failed autosave told: $(cat "$work/err")"

# A full drive: the autosave fails, the history elsewhere keeps the map.
if unshare -m --propagation private true 2> /dev/null; then
  fresh
  export editor work maps place
  export -f fail
  unshare -m --propagation private bash -euo pipefail -c '
    mount -t tmpfs -o size=64k tmpfs "$maps"
    cat /dev/zero > "$maps/.filler" 2> /dev/null || true
    set +e
    "$editor" --headless --keys <(printf "%s" "$place<Esc>q<Enter>") --drive-c "$work/c" \
      > /dev/null 2> "$work/err"
    rc=$?
    set -e
    [ "$rc" -eq 1 ] || fail "the autosave on a full drive gave $rc"
  '
  one_entry "the autosave on a full drive" failed-autosave "" "$work/one"
  grep -qx "zeb-editor: the map that could not be saved is kept as $(entries)" "$work/err" ||
    fail "the full drive told: $(cat "$work/err")"
else
  skip "full drive: no mount namespace on this machine"
fi

# Nothing lost, nothing kept: N over the empty map, L and A over a map just
# loaded, L given up with Esc, S under a new name or over the same content, a
# quit over the same autoalt.map, Ctrl-Break over a saved map.
fresh
cp "$work/two" "$maps/other.map"
cp "$work/two" "$maps/auto.map"
for keys in "<Esc>n" "<Esc>l<Enter><Esc>l<Enter>" "<Esc>a<Esc>a" "$place<Esc>l<Esc>" \
  "$place<Esc>snew<Enter>" "<Esc>l<Enter><Esc>sother<Enter>" "$place<Esc>snew<Enter><Ctrl-Break>" \
  "<Esc>l<Enter>$place<Esc>sother<Enter><Esc>sother<Enter>"; do
  rm -f "$maps/new.map"
  cp "$work/two" "$maps/other.map"
  run "$work/c" "$keys"
  [ "$keys" = "<Esc>l<Enter>$place<Esc>sother<Enter><Esc>sother<Enter>" ] && {
    # The first S replaced other content: one entry; the second, the same: none more.
    one_entry "S twice" save other "$work/two"
    rm -rf "$ZEB_HISTORY"
    continue
  }
  no_entry "$keys"
done

# Three runs that each place a field and quit: after the third, the first
# run's map is gone from the maps folder and is in the history.
fresh
for t in 1 2 3; do
  run "$work/c" "F$t<Enter><Space><Esc>q<Enter>"
done
map_of '[1] + [0] * 1919' > "$work/run1"
one_entry "three quits" autosave autoalt "$work/run1"

# zebmap fmt and import -o replacing a map: its old content, under its file
# name, with its folder as the drive folder.
zebmap="$(dirname "$editor")/zebmap"
rm -rf "$ZEB_HISTORY" "$work/z"
mkdir "$work/z"
{ cat "$work/two"; echo; } > "$work/z/LOOSE.map"
cp "$work/z/LOOSE.map" "$work/loose"
"$zebmap" fmt "$work/z/LOOSE.map" > /dev/null
cmp -s "$work/z/LOOSE.map" "$work/two" || fail "zebmap fmt did not rewrite"
z_entry() {
  local list
  list=$(entries)
  [ "$(grep -c . <<< "$list")" -eq 1 ] || fail "$1: entries: ${list:-none}"
  [[ $(basename "$list") =~ ^[0-9]{8}-[0-9]{6}\.[0-9]{3}_zebmap_$2\.map$ ]] || fail "$1: entry $list"
  cmp -s "$list" "$3" || fail "$1: the entry is not the old map"
  [ "$(cat "${list%.map}.drive")" = "$work/z" ] || fail "$1: drive folder $(cat "${list%.map}.drive")"
}
z_entry "zebmap fmt" LOOSE "$work/loose"
"$zebmap" fmt "$work/z/LOOSE.map" > /dev/null
z_entry "zebmap fmt of a formatted map" LOOSE "$work/loose"
rm -rf "$ZEB_HISTORY"
"$zebmap" export "$work/one" -o "$work/z/one.tmj"
cp "$work/three" "$work/z/target.map"
"$zebmap" import "$work/z/one.tmj" -o "$work/z/target.map" 2> /dev/null
cmp -s "$work/z/target.map" "$work/one" || fail "zebmap import did not write"
z_entry "zebmap import -o" target "$work/three"
"$zebmap" import "$work/z/one.tmj" -o "$work/z/new.map" 2> /dev/null
z_entry "zebmap import -o a new file" target "$work/three"
end_of_cases
