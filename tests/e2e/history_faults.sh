#!/usr/bin/env bash
# The map history when it cannot be written and when the editor dies while
# writing it. A history folder that refuses entries (a file or a FIFO in its
# place, below a file, read-only, a full disk) changes nothing the editor
# does: exit code, standard output, screen, text screen and every file of
# the maps folder equal those of a run with the history off, and standard
# error holds the same lines and one more, however many maps were let go.
# SIGKILL at random moments while entries are written leaves every entry
# whole, with its drive folder beside it. Dedup and the bound through the
# binary.
set -euo pipefail
editor=$1
work=$(mktemp -d)
chmod 755 "$work"  # the read-only case runs as another user
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/maps.bash"
unset ZEB_HISTORY_KEEP

map_of '[2, 2] + [0] * 1918' > "$work/two"
map_of '[3] * 1920' > "$work/three"
place='F1<Enter><Space>'
drive="$work/c"
maps="$drive/zeb/zeb/eigene"

# The maps folder every script starts from; "folder" puts a folder where
# auto.map belongs, so that the autosave fails.
setup() {
  rm -rf "$drive"
  mkdir -p "$maps"
  cp "$work/two" "$maps/auto.map"
  cp "$work/three" "$maps/autoalt.map"
  cp "$work/two" "$maps/LEVEL1.map"
  [ "$1" != folder ] || { rm "$maps/auto.map" && mkdir "$maps/auto.map"; }
  chmod -R a+rwX "$drive"
}
# What a run leaves: the names and bytes of the maps folder.
maps_state() { (cd "$maps" && ls -A && find . -type f -exec md5sum {} + | sort -k 2); }
scripts=("$place<Esc>n$place<Esc>a"
  "<Esc>l<Enter>$place<Esc>sLEVEL1<Enter>$place<Esc>l<Enter>"
  "$place<Esc>q<Enter>"
  "$place<Ctrl-Break>"
  "folder:$place<Esc>q<Enter>")
# run_script IO KEYS: the script from a fresh maps folder, its results in IO.
run_script() {
  local io=$1 keys=$2 kind=plain
  [[ $keys != folder:* ]] || { kind=folder; keys=${keys#folder:}; }
  mkdir -p "$io"
  chmod 777 "$io"
  setup "$kind"
  printf '%s' "$keys" > "$io/keys"
  set +e
  timeout 60 ${as_user:-} "$editor" --headless --keys "$io/keys" --drive-c "$drive" \
    --seed 7 --dump-screen "$io/screen.pgm" --dump-text "$io/text" > "$io/out" 2> "$io/err"
  echo $? > "$io/rc"
  set -e
  maps_state > "$io/maps"
}
# same_as_off WHAT: every script with $ZEB_HISTORY as set equals the run with
# the history off, but for the one line on standard error.
same_as_off() {
  local i=0 keys told
  for keys in "${scripts[@]}"; do
    i=$((i + 1))
    ZEB_HISTORY=off run_script "$work/off$i" "$keys"
    run_script "$work/on$i" "$keys"
    [ "$(cat "$work/on$i/rc")" != 124 ] || fail "$1: script $i hung"
    for f in rc out screen.pgm text maps; do
      cmp -s "$work/off$i/$f" "$work/on$i/$f" || fail "$1: script $i: $f differs"
    done
    told=$(grep -c '^zeb-editor: cannot keep a map in the map history ' "$work/on$i/err" || true)
    [ "$told" -eq 1 ] || fail "$1: script $i told $told times: $(cat "$work/on$i/err")"
    { grep -v '^zeb-editor: cannot keep a map in the map history ' "$work/on$i/err" || true; } |
      cmp -s - "$work/off$i/err" || fail "$1: script $i: standard error $(cat "$work/on$i/err")"
  done
}

# Each script lets a map go, and with a history that takes it, the map is
# kept and the run is the run with the history off too, but for the line
# that names where the map of a failed autosave went.
export ZEB_HISTORY="$work/history"
i=0
for keys in "${scripts[@]}"; do
  i=$((i + 1))
  rm -rf "$ZEB_HISTORY"
  ZEB_HISTORY=off run_script "$work/off$i" "$keys"
  run_script "$work/kept$i" "$keys"
  [ -n "$(find "$ZEB_HISTORY" -name '*.map')" ] || fail "script '$keys' kept nothing"
  for f in rc out screen.pgm text maps; do
    cmp -s "$work/off$i/$f" "$work/kept$i/$f" || fail "a working history: script $i: $f differs"
  done
  { grep -v '^zeb-editor: the map that could not be saved is kept as ' "$work/kept$i/err" || true; } |
    cmp -s - "$work/off$i/err" || fail "a working history: script $i: $(cat "$work/kept$i/err")"
done

rm -rf "$work/history"
echo x > "$work/history"
same_as_off "a file in the way"
rm "$work/history"
mkfifo "$work/history"
same_as_off "a FIFO in the way"
# The start-up never looks at the history: a run that lets no map go says
# nothing of a FIFO in its place, however the run ends.
for keys in "" "MM<Down>" "<Esc>a<Esc>q<Enter>" "<Esc>n<Esc>n" "<Esc>a<Ctrl-Break>"; do
  run_script "$work/untouched" "$keys"
  if grep -qvx 'zeb-editor: the key script ran out' "$work/untouched/err"; then
    fail "'$keys' with a FIFO as history: $(cat "$work/untouched/err")"
  fi
done
rm "$work/history"
echo x > "$work/file"
ZEB_HISTORY="$work/file/history" same_as_off "below a file"

as_user=$(unprivileged_prefix)
if [ "$as_user" = none ]; then
  skip "read-only history: running as root without setpriv"
else
  mkdir -p "$work/history"
  chmod 555 "$work/history"
  same_as_off "a read-only folder"
  rmdir "$work/history"
fi
as_user=""

if unshare -m --propagation private true 2> /dev/null; then
  export editor work drive maps place
  export -f same_as_off run_script setup maps_state fail
  mkdir -p "$work/history"
  # Arrays do not cross into the new shell: the scripts go as lines.
  printf '%s\n' "${scripts[@]}" > "$work/scripts"
  unshare -m --propagation private bash -euo pipefail -c '
    mount -t tmpfs -o size=64k tmpfs "$work/history"
    cat /dev/zero > "$work/history/.filler" 2> /dev/null || true
    mapfile -t scripts < "$work/scripts"
    same_as_off "a full disk"
  '
  rm -rf "$work/history"
else
  skip "full history disk: no mount namespace on this machine"
fi

# Dedup: the same map let go twice is one entry. The bound: with
# ZEB_HISTORY_KEEP=3, the newest three of five.
rm -rf "$work/history"
run_script "$work/dedup" "$place<Esc>n$place<Esc>n"
[ "$(find "$work/history" -name '*.map' | wc -l)" -eq 1 ] || fail "the same map twice: $(ls "$work/history")"
rm -rf "$work/history"
five=""
for t in 1 2 3 4 5; do five+="F$t<Enter><Space><Esc>n"; done
ZEB_HISTORY_KEEP=3 run_script "$work/bound" "$five"
kept=$(find "$work/history" -name '*.map' | sort)
[ "$(wc -l <<< "$kept")" -eq 3 ] || fail "the bound kept: $kept"
t=3
for entry in $kept; do
  map_of "[$t] + [0] * 1919" | cmp -s - "$entry" || fail "the bound: $entry is not map $t"
  t=$((t + 1))
done
[ "$(find "$work/history" -name '*.drive' | wc -l)" -eq 3 ] || fail "the bound left drive files"

# SIGKILL while entries are written: one process lets 60 maps go in turn,
# killed at a random moment; every entry is then one of the maps, whole,
# with its drive folder, and the next process goes on keeping.
rm -rf "$work/history"
many=""
for ((k = 0; k < 30; k++)); do many+="F1<Enter><Space><Esc>nF2<Enter><Space><Esc>n"; done
map_of '[1] + [0] * 1919' > "$work/m1"
map_of '[2] + [0] * 1919' > "$work/m2"
setup plain
printf '%s' "$many" > "$work/many"
for ((round = 0; round < 12; round++)); do
  ZEB_HISTORY_KEEP=40 "$editor" --headless --keys "$work/many" --drive-c "$drive" > /dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", r / 32767 * 0.3 }')"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  for entry in "$work/history"/*.map; do
    [ -e "$entry" ] || continue
    cmp -s "$entry" "$work/m1" || cmp -s "$entry" "$work/m2" || fail "round $round: torn entry $entry"
    [ "$(cat "${entry%.map}.drive" 2> /dev/null)" = "$drive" ] || fail "round $round: $entry without its drive folder"
  done
done
[ -n "$(find "$work/history" -name '*.map')" ] || fail "the killed runs kept nothing"
end_of_cases
