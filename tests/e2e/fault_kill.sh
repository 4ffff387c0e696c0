#!/usr/bin/env bash
# SIGKILL at random moments while the editor saves: whenever the process
# dies, the map file on disk is the complete old map or the complete new one,
# byte for byte, never anything between. Two loops: S saving one name over
# and over, alternating the largest map (13440 bytes) and a small one (3840
# bytes), and the autosave of Q, one per process, with the autosave before it
# kept as autoalt.map. A kill inside a save leaves
# its temporary file (a dot name); the editor must still save and list the
# maps as before with such a file in the folder.
set -euo pipefail
editor=$1
work=$(mktemp -d)
mkdir "$work/c"  # the drive folder: one given with --drive-c must exist
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/maps.bash"
map_of '[3, 0, 12] + [0] * 1917' > "$work/old"
map_of '[-32768] * 1920' > "$work/largest"
map_of '[1] * 1920' > "$work/small"
maps="$work/c/zeb/zeb/eigene"
mkdir -p "$maps"
cp "$work/largest" "$maps/big.map"
cp "$work/small" "$maps/small.map"
now() { date +%s.%N; }
# A random moment between 0 and $1 seconds.
moment() { awk -v r="$RANDOM" -v t="$1" 'BEGIN { printf "%.4f", r / 32767 * t }'; }
# Which complete map the file is: old, largest or small; "torn" otherwise.
which_map() {
  local m
  for m in old largest small; do cmp -s "$1" "$work/$m" && { echo "$m"; return; }; done
  echo torn
}
temporaries() { find "$maps" -maxdepth 1 -name '.*' | wc -l; }
# run_killed SCRIPT SECONDS: starts the editor, kills it at a random moment.
# Sets ended=1 when it had ended by itself before the kill.
run_killed() {
  "$editor" --headless --keys "$1" --drive-c "$work/c" > /dev/null 2>&1 &
  local pid=$!
  sleep "$(moment "$2")"
  ended=1
  kill -KILL "$pid" 2> /dev/null && ended=0
  wait "$pid" 2> /dev/null || true
}
timed_run() {  # timed_run SCRIPT: runs it to its end, prints the seconds taken
  local start
  start=$(now)
  "$editor" --headless --keys "$1" --drive-c "$work/c" > /dev/null 2>&1 || true
  awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.4f", b - a }'
}

# S in a loop: the list is big.map, small.map, x.map; each round loads the
# first and saves it as x, then the second and saves it as x.
{
  for ((i = 0; i < 100; i++)); do
    printf '<Esc>l<Enter><Esc>sx<Enter><Esc>l<Down><Enter><Esc>sx<Enter>'
  done
} > "$work/save_loop"
cp "$work/old" "$maps/x.map"
seconds=$(timed_run "$work/save_loop")
[ "$(which_map "$maps/x.map")" = small ] || fail "save loop: an uninterrupted run left $(which_map "$maps/x.map")"
declare -A seen=()
inside=0
trials=40
for ((t = 0; t < trials; t++)); do
  cp "$work/old" "$maps/x.map"
  run_killed "$work/save_loop" "$seconds"
  found=$(which_map "$maps/x.map")
  [ "$found" != torn ] || fail "save loop: kill $t left a torn x.map of $(wc -c < "$maps/x.map") bytes"
  seen[$found]=1
  if [ "$(temporaries)" -gt 0 ]; then inside=$((inside + 1)); fi
  find "$maps" -maxdepth 1 -name '.*' -delete
  [ "$(ls "$maps" | tr '\n' ' ')" = "big.map small.map x.map " ] || fail "save loop: folder holds $(ls -A "$maps")"
done
[ -n "${seen[largest]:-}" ] && [ -n "${seen[small]:-}" ] ||
  fail "save loop: the kills never caught both maps (${!seen[*]}); the loop ran ${seconds} s"
echo "save loop: $trials kills in a ${seconds} s run, $inside inside a save; x.map always complete (${!seen[*]})"

# The autosave, one Q per process: load the largest or the small map, quit.
# Each quit replaces auto.map with the other map and first keeps the one it
# held as autoalt.map. With both in the folder the list is auto.map,
# autoalt.map, big.map, small.map. After every kill each file is a whole map,
# and together they are a state some moment of the quit had: nothing kept
# yet, the old autosave kept, or the new one written beside the kept one.
printf '<Esc>l<Down><Down><Enter><Esc>q<Enter>' > "$work/quit_largest"
printf '<Esc>l<Down><Down><Down><Enter><Esc>q<Enter>' > "$work/quit_small"
cp "$work/old" "$maps/auto.map"
cp "$work/old" "$maps/autoalt.map"
seconds=$(timed_run "$work/quit_largest")
[ "$(which_map "$maps/auto.map")" = largest ] || fail "autosave: an uninterrupted run left $(which_map "$maps/auto.map")"
[ "$(which_map "$maps/autoalt.map")" = old ] || fail "autosave: the run kept $(which_map "$maps/autoalt.map")"
inside=0
changed=0
trials=120
for ((t = 0; t < trials; t++)); do
  before=$(which_map "$maps/auto.map")
  kept_before=$(which_map "$maps/autoalt.map")
  script=quit_largest new=largest
  [ "$before" = largest ] && script=quit_small new=small
  run_killed "$work/$script" "$seconds"
  found=$(which_map "$maps/auto.map")
  kept=$(which_map "$maps/autoalt.map")
  [ "$found" != torn ] || fail "autosave: kill $t left a torn auto.map of $(wc -c < "$maps/auto.map") bytes"
  [ "$kept" != torn ] || fail "autosave: kill $t left a torn autoalt.map of $(wc -c < "$maps/autoalt.map") bytes"
  case "$found/$kept" in
    "$before/$kept_before" | "$before/$before" | "$new/$before") ;;
    *) fail "autosave: kill $t left auto.map $found and autoalt.map $kept (before: $before and $kept_before)" ;;
  esac
  [ "$found" = "$before" ] || changed=$((changed + 1))
  if [ "$(temporaries)" -gt 0 ]; then inside=$((inside + 1)); fi
  find "$maps" -maxdepth 1 -name '.*' -delete
done
[ "$changed" -gt 0 ] && [ "$changed" -lt "$trials" ] ||
  fail "autosave: $changed of $trials kills came after the save; the kills missed the save"
echo "autosave: $trials kills in ${seconds} s runs, $inside inside a write, $changed after it; auto.map and autoalt.map always complete"

# A temporary file left by a kill changes nothing: it is not listed (the
# first entry is still big.map) and saving beside it works.
printf 'torn' > "$maps/.x.map.1.0.tmp"
rm -f "$maps/auto.map" "$maps/autoalt.map"
printf '<Esc>l<Enter><Esc>sx<Enter><Esc>q<Enter>' > "$work/after"
set +e
"$editor" --headless --keys "$work/after" --drive-c "$work/c" > /dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "after the kills: quit gave exit $rc"
[ "$(which_map "$maps/x.map")" = largest ] || fail "after the kills: x.map is $(which_map "$maps/x.map")"
[ "$(which_map "$maps/auto.map")" = largest ] || fail "after the kills: auto.map is $(which_map "$maps/auto.map")"
echo "SIGKILL while saving: all passed"
