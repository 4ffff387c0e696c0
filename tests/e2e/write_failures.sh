#!/usr/bin/env bash
# Pictures and dumps that cannot be written, end to end: one line on standard
# error naming the file and the system's reason, an exit code that says so
# (4 for the editor's dumps instead of 0 or 3, 2 for zebmap), and an existing
# file of that name left exactly as it was (each is written beside it and put
# in its place in one step). A full disk is /dev/full, or a file size limit
# that stops every write past its first block.
set -euo pipefail
editor=$1
zebmap=$(dirname "$editor")/zebmap
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
mkdir c out
printf 'F3<Enter><Space>' > keys
printf '<Esc>q<Enter>' > quit

# run EXPECTED_RC EXPECTED_STDERR COMMAND...: with SIGXFSZ ignored, so that a
# write past the size limit fails with "File too large" instead of ending
# the process.
run() {
  local want_rc=$1 want_err=$2
  shift 2
  set +e
  (trap '' XFSZ; "$@") > stdout 2> stderr
  local rc=$?
  set -e
  [ "$rc" -eq "$want_rc" ] || fail "$* gave exit $rc, not $want_rc: $(cat stderr)"
  [ "$(grep -vx 'zeb-editor: the key script ran out' stderr)" = "$want_err" ] ||
    fail "$*: stderr '$(cat stderr)', expected '$want_err'"
}

# The editor's dumps on a full device (a device is written into, never
# replaced): exit 4 instead of 3 or 0.
ln -s /dev/full full.pgm
run 4 "zeb-editor: cannot write full.pgm: No space left on device" \
  "$editor" --headless --keys keys --drive-c c --dump-screen full.pgm
[ -c /dev/full ] && [ -L full.pgm ] || fail "the device or the link to it was replaced"
run 4 "zeb-editor: cannot write /dev/full: No space left on device" \
  "$editor" --headless --keys keys --drive-c c --dump-text /dev/full
run 4 "zeb-editor: cannot write /dev/full: No space left on device" \
  "$editor" --headless --keys quit --drive-c c --dump-text /dev/full
grep -q 'Danke' stdout || fail "the quit did not show the farewell"
run 4 "zeb-editor: cannot write missing/s.png: No such file or directory" \
  "$editor" --headless --keys keys --drive-c c --dump-screen missing/s.png
# Dumps that are written still are: the text dump beside a failed screen dump.
run 4 "zeb-editor: cannot write missing/s.pgm: No such file or directory" \
  "$editor" --headless --keys keys --drive-c c --dump-screen missing/s.pgm --dump-text out/t.txt
[ -s out/t.txt ] || fail "the text dump beside a failed screen dump is missing"

# A full disk half way through: the old dump stays whole, nothing is left beside.
for dump in s.pgm s.png; do
  printf 'the old dump' > "out/$dump"
  run 4 "zeb-editor: cannot write out/$dump: File too large" \
    bash -c "ulimit -f 1; exec \"\$0\" \"\$@\"" "$editor" --headless --keys keys --drive-c c \
    --seed 1 --dump-screen "out/$dump"
  [ "$(cat "out/$dump")" = "the old dump" ] || fail "a failed $dump dump changed the old one"
done
[ "$(ls -A out)" = "$(printf 's.pgm\ns.png\nt.txt')" ] || fail "left beside the dumps: $(ls -A out)"

# zebmap's pictures: the same, as zebmap lines with exit 2.
cp c/zeb/zeb/eigene/auto.map level.map
run 2 "zebmap: cannot write /dev/full: No space left on device" "$zebmap" render level.map -o /dev/full
printf 'the old picture' > out/level.png
run 2 "zebmap: cannot write out/level.png: File too large" \
  bash -c "ulimit -f 1; exec \"\$0\" \"\$@\"" "$zebmap" render level.map -o out/level.png --scale 4
[ "$(cat out/level.png)" = "the old picture" ] || fail "a failed render changed the old picture"
[ "$(ls -A out | grep -c level)" -eq 1 ] || fail "left beside the picture: $(ls -A out)"
# And with room, the picture replaces the old one.
run 0 "" "$zebmap" render level.map -o out/level.png
[ "$(head -c 4 out/level.png | od -An -c | tr -d ' ')" = '211PNG' ] || fail "no picture written"
echo "write failures: ok"
