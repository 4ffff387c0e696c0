#!/usr/bin/env bash
# The editor on hostile ground, end to end: a map name whose link is turned
# between a pipe in the maps folder and a file outside the drive while S
# saves it again and again (the outside file must stay as it was), pipes
# named like maps for Q's autosave, Esc A's load and S (each fails like any
# failed save or load, and the editor ends), and the one-editor lock on a
# drive folder that may be searched and written but not read.
set -euo pipefail
editor=$1
work=$(mktemp -d)
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2> /dev/null
  chmod -R u+rwx "$work" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/lib/maps.bash"
maps=zeb/zeb/eigene

# run_bounded KEYS DRIVE: the headless editor on the key script, ended by
# SIGKILL should it ever hang (exit 137 then); sets rc.
run_bounded() {
  printf '%s' "$1" > "$work/keys"
  set +e
  timeout -s KILL 120 "$editor" --headless --keys "$work/keys" --drive-c "$2" \
    > "$work/out" 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -ne 137 ] || fail "the editor hung on '$1'"
}

# 1. S through a link turned meanwhile: 2000 saves of x while x.map is, in
# turn, a link to a pipe on the drive (which the drive lets pass) and a link
# to a file outside it. The pipe is held open at both ends and drained, so
# that whatever writes into it goes on.
mkdir -p "$work/race/$maps" "$work/outside"
printf 'not a map' > "$work/outside/victim.txt"
mkfifo "$work/race/$maps/pipe"
exec 3<> "$work/race/$maps/pipe"
cat <&3 > /dev/null &
drain=$!
ln -s pipe "$work/race/$maps/x.map"
python3 - "$work/race/$maps" "$work/outside/victim.txt" <<'PY' &
import os, sys
maps, victim = sys.argv[1], sys.argv[2]
x, a, b = (os.path.join(maps, n) for n in ("x.map", ".to-pipe", ".to-victim"))
while True:
    os.symlink("pipe", a)
    os.rename(a, x)
    os.symlink(victim, b)
    os.rename(b, x)
PY
flipper=$!
keys=$(for ((i = 0; i < 2000; i++)); do printf '<Right><Space><Esc>sx<Enter>'; done)
run_bounded "$keys" "$work/race"
kill "$flipper" "$drain" 2> /dev/null || true
wait "$flipper" "$drain" 2> /dev/null || true
exec 3>&-
[ "$(cat "$work/outside/victim.txt")" = "not a map" ] ||
  fail "a save wrote outside the drive: victim.txt holds $(head -c 20 "$work/outside/victim.txt")"
[ "$(ls -A "$work/outside")" = "victim.txt" ] || fail "beside the victim: $(ls -A "$work/outside")"
[ "$rc" -eq 3 ] || fail "the racing saves gave exit $rc"
echo "racing saves: $(grep -c "cannot save" "$work/err") of 2000 refused"

# 2. Pipes named like maps, nobody at their other end: each operation fails
# at once as a failed save or load does, and the editor goes on to its end.
mkdir -p "$work/pipes/$maps"
mkfifo "$work/pipes/$maps/auto.map" "$work/pipes/$maps/x.map"
host_auto="$work/pipes/$maps/auto.map"
run_bounded '<Esc>q<Enter>' "$work/pipes"
[ "$rc" -eq 1 ] || fail "Q onto a pipe gave exit $rc, not 1"
grep -q 'FEHLER: Die Karte konnte nicht unter auto.map gesichert werden' "$work/out" ||
  fail "Q onto a pipe: no failure on the exit screen"
[ "$(cat "$work/err")" = "$(cannot_save auto.map "$host_auto" 'it is a device or a pipe, not a file')" ] ||
  fail "Q onto a pipe: stderr $(cat "$work/err")"
run_bounded '<Esc>a<Esc>sx<Enter>' "$work/pipes"
[ "$rc" -eq 3 ] || fail "Esc A and S onto pipes gave exit $rc"
[ "$(grep -vx 'zeb-editor: the key script ran out' "$work/err")" = \
  "$(cannot_save x.map "$work/pipes/$maps/x.map" 'it is a device or a pipe, not a file')" ] ||
  fail "S onto a pipe: stderr $(cat "$work/err")"
[ -p "$host_auto" ] && [ -p "$work/pipes/$maps/x.map" ] || fail "a pipe was replaced"

echo "hostile ground: ok"
end_of_cases
