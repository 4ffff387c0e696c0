#!/usr/bin/env bash
# Getting a map back through the real binary: every way the DOS editor loses
# a level (three quits, N, L, A over an unsaved map, S over a map,
# Ctrl-Break, a failed autosave) is listed by --history and brought back by
# --restore byte for byte, with and without a name, over an existing map
# (whose content is kept first); both refuse a drive a running editor uses,
# and bad requests end with exit code 2.
set -euo pipefail
editor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/maps.bash"
export ZEB_HISTORY="$work/history"
unset ZEB_HISTORY_KEEP
drive="$work/c"
maps="$drive/zeb/zeb/eigene"
mkdir -p "$maps"

# editor_run KEYS: one headless run on the drive.
editor_run() {
  set +e
  "$editor" --headless --keys <(printf '%s' "$1") --drive-c "$drive" > /dev/null 2>&1
  set -e
}
# expect CODE OUT-LINE ERR-LINE ARGS...: the exit code and the one line each
# on standard output and standard error ("" for none).
expect() {
  local code=$1 out=$2 err=$3
  shift 3
  set +e
  "$editor" "$@" > "$work/out" 2> "$work/err"
  local rc=$?
  set -e
  [ "$rc" -eq "$code" ] || fail "$*: exit $rc, not $code: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "$out" ] || fail "$*: printed $(cat "$work/out")"
  [ "$(cat "$work/err")" = "$err" ] || fail "$*: told $(cat "$work/err")"
}
# The maps each way loses, in the order they are lost; map k has k fields
# of type k, row 0, but map 6: one GO field (type 6), since placing one puts
# the cursor back and the type to 0.
lose() { printf 'F%s<Enter>' "$1"; for ((i = 0; i < $1; i++)); do printf '<Space><Right>'; done; }
for k in 1 2 3 4 5 7 8; do
  map_of "[$k] * $k + [0] * (1920 - $k)" > "$work/map$k"
done
map_of "[6] + [0] * 1919" > "$work/map6"
# 1, 2: three quits (the third replaces autoalt.map, which held map 1; map 2
# stays in autoalt.map, map 3 in auto.map).
for k in 1 2 3; do editor_run "$(lose $k)<Esc>q<Enter>"; done
# 4: N; 5: L over it (loading auto.map from the list); 6: A.
editor_run "$(lose 4)<Esc>n"
editor_run "$(lose 5)<Esc>l<Enter>"
editor_run "F6<Enter><Space><Esc>a"
# 7: S over a map: lev7 held map 7, replaced by the empty map.
cp "$work/map7" "$maps/lev7.map"
editor_run "<Esc>slev7<Enter>"
# 8: Ctrl-Break.
editor_run "$(lose 8)<Ctrl-Break>"
cp -r "$maps" "$work/maps_before"

"$editor" --drive-c "$drive" --history > "$work/list"
# Newest first: Ctrl-Break, S, A, L, N, and the autoalt.map of the third quit
# (map 1; the second quit's autoalt.map replaced none).
expected=("break -" "save lev7.map" "autosave -" "load -" "new -" "autosave autoalt.map")
lost=(8 7 6 5 4 1)
fields=(8 7 1 5 4 1)
go=(0 0 1 0 0 0)
[ "$(wc -l < "$work/list")" -eq ${#expected[@]} ] || fail "--history listed $(cat "$work/list")"
for i in "${!expected[@]}"; do
  line=$(sed -n "$((i + 1))p" "$work/list")
  read -r number day time reason name count _ gos _ from <<< "$line"
  [ "$number $reason $name" = "$((i + 1)) ${expected[$i]}" ] || fail "entry $((i + 1)): $line"
  [[ "$day $time" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || fail "time: $line"
  [ "$count" = "${fields[$i]}" ] || fail "entry $((i + 1)) has $count fields: $line"
  [ "$gos" = "${go[$i]}" ] || fail "entry $((i + 1)) GO: $line"
  [ "$from" = "$drive" ] || fail "entry $((i + 1)) comes from $from"
done
diff -r "$work/maps_before" "$maps" > /dev/null || fail "--history changed the maps folder"

# Each lost map comes back byte for byte under a name of its own.
for i in "${!expected[@]}"; do
  n=$((i + 1))
  expect 0 "restored entry $n as c:\\zeb\\zeb\\eigene\\back$n.map ($maps/back$n.map)" "" \
    --drive-c "$drive" --restore "$n" "back$n"
  cmp -s "$maps/back$n.map" "$work/map${lost[$i]}" || fail "entry $n came back otherwise"
done
[ "$(find "$ZEB_HISTORY" -name '*.map' | wc -l)" -eq 6 ] || fail "restoring new files kept maps"
# Without a name: under the one it had. lev7.map holds the empty map now,
# which goes into the history first, as the newest entry.
expect 0 "restored entry 2 as c:\\zeb\\zeb\\eigene\\lev7.map ($maps/lev7.map)" "" \
  --drive-c "$drive" --restore 2
cmp -s "$maps/lev7.map" "$work/map7" || fail "lev7.map did not come back"
newest=$(find "$ZEB_HISTORY" -name '*_restore_lev7.map')
map_of '[0] * 1920' | cmp -s - "$newest" || fail "the map lev7.map held was not kept: $newest"
"$editor" --drive-c "$drive" --history | head -n 1 | grep -q '^   1  .* restore  *lev7.map  *0 fields' ||
  fail "the kept map is not entry 1"
# Restoring it again over the same content keeps nothing more.
expect 0 "restored entry 3 as c:\\zeb\\zeb\\eigene\\lev7.map ($maps/lev7.map)" "" \
  --drive-c "$drive" --restore 3
[ "$(find "$ZEB_HISTORY" -name '*.map' | wc -l)" -eq 7 ] || fail "a restore over the same map kept it"

# Bad requests: exit 2, one line, nothing written.
cp -r "$maps" "$work/maps_before2"
expect 2 "" "zeb-editor: entry 2 has no name, which is no map name; give one: --restore 2 NAME" \
  --drive-c "$drive" --restore 2
expect 2 "" "zeb-editor: the map history $ZEB_HISTORY has no entry 99 (7 entries)" \
  --drive-c "$drive" --restore 99
expect 2 "" "zeb-editor: --restore needs the number of an entry of --history, not '0'" \
  --drive-c "$drive" --restore 0
expect 2 "" 'zeb-editor: cannot restore as "a*b": a map name takes the characters 0 to 9, A to Z and a to z, not "*"' \
  --drive-c "$drive" --restore 1 'a*b'
expect 2 "" "zeb-editor: cannot restore as \"toolongname\": a map name has 1 to 8 characters" \
  --drive-c "$drive" --restore 1 toolongname
expect 2 "" "zeb-editor: --history and --restore N [NAME] take no other option but --drive-c" \
  --drive-c "$drive" --history --headless
ZEB_HISTORY=off expect 2 "" "zeb-editor: the map history is off (ZEB_HISTORY=off)" --drive-c "$drive" --history
diff -r "$work/maps_before2" "$maps" > /dev/null || fail "a refused restore changed the maps folder"

# A running editor's drive is refused, as a second editor is.
mkfifo "$work/script"
"$editor" --headless --keys - --drive-c "$drive" < "$work/script" > /dev/null 2>&1 &
first=$!
exec 3> "$work/script"
for i in $(seq 100); do
  [ -n "$(find /proc/$first/fd -lname "$drive" 2> /dev/null)" ] && break
  sleep 0.05
done
refused="zeb-editor: drive C folder $drive (--drive-c) is in use by another zeb-editor"
expect 2 "" "$refused" --drive-c "$drive" --history
expect 2 "" "$refused" --drive-c "$drive" --restore 1 taken
[ ! -e "$maps/taken.map" ] || fail "a restore on a running editor's drive wrote"
exec 3>&-
wait "$first" || true
expect 0 "restored entry 1 as c:\\zeb\\zeb\\eigene\\taken.map ($maps/taken.map)" "" \
  --drive-c "$drive" --restore 1 taken
