#!/usr/bin/env bash
# The editor on hostile ground, end to end: a map name whose link is turned
# between a pipe in the maps folder and a file outside the drive while S
# saves it again and again (the outside file must stay as it was), pipes
# named like maps for Q's autosave, Esc A's load and S (each fails like any
# failed save or load, and the editor ends), the one-editor lock on drive
# folders that may be searched and written but not read, or only searched;
# then huge, endless and blocking inputs of the editor and of zebmap, and
# standard output that takes nothing.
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

# 3. The lock on a drive folder that may be searched and written but not read
# (mode 0311), and one that may only be searched (0111), for a user to whom
# the modes apply (root reads every folder).
as_user=$(unprivileged_prefix)
if [ "$as_user" = none ]; then
  skip "unreadable drive folder: running as root without setpriv"
else
  drive="$work/unreadable"
  mkdir -p "$drive/$maps"
  chmod 755 "$work"
  [ -z "$as_user" ] || chown -R 65534:65534 "$drive"
  chmod 0311 "$drive"
  mkfifo "$work/script"
  $as_user "$editor" --headless --keys - --drive-c "$drive" < "$work/script" > /dev/null 2>&1 &
  holder=$!
  exec 4> "$work/script"
  # The first editor holds its lock once it reads its script.
  for ((i = 0; i < 200; i++)); do
    [ -n "$(find /proc/$holder/fd -lname "$drive/.zeb-editor.lock" 2> /dev/null)" ] && break
    sleep 0.05
  done
  printf '%s' '<Esc>q<Enter>' > "$work/keys"
  set +e
  $as_user "$editor" --headless --keys "$work/keys" --drive-c "$drive" > /dev/null 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "a second editor on a 0311 drive folder gave exit $rc: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "zeb-editor: drive C folder $drive (--drive-c) is in use by another zeb-editor" ] ||
    fail "a second editor on a 0311 drive folder: $(cat "$work/err")"
  printf '%s' '<Esc>q<Enter>' >&4
  exec 4>&-
  wait "$holder" || fail "the first editor on a 0311 drive folder ended with $?"
  holder=""
  [ -f "$drive/$maps/auto.map" ] || fail "the first editor on a 0311 drive folder saved no auto.map"
  # With it gone, the next one starts; a folder that may only be searched
  # cannot be locked, and the editor says so instead of going on unlocked.
  $as_user "$editor" --headless --keys "$work/keys" --drive-c "$drive" > /dev/null ||
    fail "no start on a 0311 drive folder after the first ended"
  rm -f "$drive/.zeb-editor.lock"
  chmod 0111 "$drive"
  set +e
  $as_user "$editor" --headless --keys "$work/keys" --drive-c "$drive" > /dev/null 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "an editor on a 0111 drive folder gave exit $rc"
  [ "$(cat "$work/err")" = "zeb-editor: drive C folder $drive (--drive-c) cannot be locked against a second zeb-editor: Permission denied" ] ||
    fail "an editor on a 0111 drive folder: $(cat "$work/err")"
fi

# 4. Huge and endless inputs, under a memory limit far below what holding
# them whole would cost: Tiled maps whose layer is 60 MB of commas, of JSON
# zeros or of <tile> elements, and a key script that never ends. Each is one line and exit code 2. (Under the
# sanitizers no program starts with a limit on its address space.)
zebmap=$(dirname "$editor")/zebmap
mkdir -p "$work/tiled"
limit=400000
if ! (ulimit -v "$limit" && "$zebmap" --version && "$editor" --version) > /dev/null 2>&1; then
  skip "memory limit: the programs do not start under ulimit -v $limit (sanitizers)"
else
  zeros 1920 > "$work/tiled/e.map"
  "$zebmap" export "$work/tiled/e.map" -o "$work/tiled/e.tmx"
  python3 - "$work/tiled/e.tmx" "$work/tiled/big.tmx" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
data = re.search(r'<data encoding="csv">(.*?)</data>', text, re.S)
open(sys.argv[2], "w").write(text[:data.start(1)] + "," * 60_000_000 + text[data.end(1):])
PY
  # The JSON and XML readers build the whole file: the file itself is
  # bounded, far above any map of 64 x 30 tiles.
  python3 - "$work/tiled/e.tmx" "$work/tiled/tiles.tmx" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
data = re.search(r'<data encoding="csv">.*?</data>', text, re.S)
open(sys.argv[2], "w").write(text[:data.start()] + "<data>" + "<tile/>" * 8_000_000 + "</data>" + text[data.end():])
PY
  "$zebmap" export "$work/tiled/e.map" -o "$work/tiled/e.tmj"
  python3 - "$work/tiled/e.tmj" "$work/tiled/big.tmj" <<'PY'
import json, sys
tiled = json.load(open(sys.argv[1]))
tiled["layers"][0]["data"] = [0] * 30_000_000
json.dump(tiled, open(sys.argv[2], "w"), separators=(",", ":"))
PY
  for big in big.tmx big.tmj tiles.tmx; do
    set +e
    (ulimit -v "$limit"; exec "$zebmap" import "$work/tiled/$big" -o "$work/tiled/big.map") 2> "$work/err"
    rc=$?
    set -e
    [ "$rc" -eq 2 ] || fail "import of a huge $big gave exit $rc: $(head -c 300 "$work/err")"
    [ "$(cat "$work/err")" = "zebmap: $work/tiled/$big: larger than 1 MiB, which no Tiled map of 64 x 30 tiles is" ] ||
      fail "import of a huge $big: $(head -c 300 "$work/err")"
  done
  set +e
  (ulimit -v "$limit"; exec "$editor" --headless --keys /dev/zero --drive-c "$work/pipes") > /dev/null 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "--keys /dev/zero gave exit $rc: $(head -c 300 "$work/err")"
  [ "$(cat "$work/err")" = "zeb-editor: key script /dev/zero is longer than 16 MiB" ] ||
    fail "--keys /dev/zero: $(head -c 300 "$work/err")"
fi

# 5. Inputs that are pipes with nobody at their other end, or devices: a key
# script reads as empty, a map for zebmap as no map, and a tileset that a
# Tiled map names (a name from the file, not from the user) is refused.
mkfifo "$work/keys.fifo" "$work/map.fifo" "$work/tiled/tiles.fifo"
set +e
timeout -s KILL 120 "$editor" --headless --keys "$work/keys.fifo" --drive-c "$work/pipes" > /dev/null 2> "$work/err"
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "a key script that is a pipe gave exit $rc: $(cat "$work/err")"
set +e
timeout -s KILL 120 "$zebmap" check "$work/map.fifo" > /dev/null 2>&1
rc=$?
set -e
[ "$rc" -ne 137 ] || fail "zebmap check hung on a pipe"
zeros 1920 > "$work/tiled/e.map"
"$zebmap" export "$work/tiled/e.map" -o "$work/tiled/x.tmx" --external-tileset
for source in "$work/tiled/tiles.fifo" /dev/zero /dev/null; do
  sed "s|source=\"[^\"]*\"|source=\"$source\"|" "$work/tiled/x.tmx" > "$work/tiled/y.tmx"
  set +e
  timeout -s KILL 120 "$zebmap" import "$work/tiled/y.tmx" -o "$work/tiled/y.map" 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "a tileset $source gave exit $rc"
  [ "$(cat "$work/err")" = "zebmap: $work/tiled/y.tmx: its tileset $source: not a file but a device or a pipe" ] ||
    fail "a tileset $source: $(cat "$work/err")"
done

# 6. Standard output that takes nothing (a full disk, a closed stream): the
# programs say so and end with the code of a file not written, never as if
# their text had been written.
printf 'a map no more' > "$work/tiled/bad.map"
map_of '[1] * 1920' > "$work/tiled/ones.map"
expect_unwritten() {  # RC REASON COMMAND...: standard output goes to /dev/full
  local want_rc=$1 reason=$2 name
  shift 2
  name=$(basename "$1")
  set +e
  "$@" > /dev/full 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq "$want_rc" ] || fail "$* > /dev/full gave exit $rc"
  [ "$(tail -n 1 "$work/err")" = "$name: cannot write standard output: $reason" ] ||
    fail "$* > /dev/full: $(cat "$work/err")"
}
full="No space left on device"
expect_unwritten 4 "$full" "$editor" --help
expect_unwritten 4 "$full" "$editor" --version
expect_unwritten 2 "$full" "$zebmap" --help
expect_unwritten 2 "$full" "$zebmap" check "$work/tiled/bad.map"
expect_unwritten 2 "$full" "$zebmap" diff "$work/tiled/e.map" "$work/tiled/ones.map"
set +e
"$editor" --version >&- 2> "$work/err"
rc=$?
set -e
[ "$rc" -eq 4 ] || fail "--version with standard output closed gave exit $rc"
[ "$(cat "$work/err")" = "zeb-editor: cannot write standard output: Bad file descriptor" ] ||
  fail "--version with standard output closed: $(cat "$work/err")"
"$zebmap" fmt --check "$work/tiled/e.map" >&- || fail "zebmap with nothing to write failed on a closed standard output"

echo "hostile ground: ok"
end_of_cases
