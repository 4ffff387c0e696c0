#!/usr/bin/env bash
# The drive folder at start-up: one given explicitly (--drive-c or
# $ZEB_DRIVE_C) must be an existing folder, otherwise one line on standard
# error, exit code 2, no window and nothing created; only the default folder
# is made when missing. --help says which folder is in use and where it came
# from, or why it cannot be used.
set -euo pipefail
editor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
mkdir home
export HOME="$work/home" XDG_DATA_HOME="$work/data"
unset ZEB_DRIVE_C
: > a-file
printf '<Esc>q<Enter>' > keys

# expect_refused "EXPECTED LINE" ARGS...: the editor ends at once with exit 2
# and that line, and leaves the folder as it was.
expect_refused() {
  local line=$1
  shift
  local before
  before=$(find "$work" | sort)
  set +e
  "$@" > out 2> err < /dev/null
  local rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "$* gave exit $rc"
  [ "$(cat err)" = "$line" ] || fail "$*: stderr '$(cat err)'"
  [ ! -s out ] || fail "$*: stdout '$(cat out)'"
  [ "$(find "$work" | sort | grep -v -e '/out$' -e '/err$')" = \
    "$(grep -v -e '/out$' -e '/err$' <<< "$before")" ] || fail "$* changed the folder"
}

expect_refused "zeb-editor: drive C folder $work/missing (--drive-c) does not exist" \
  "$editor" --headless --keys keys --drive-c "$work/missing"
expect_refused "zeb-editor: drive C folder $work/a-file (--drive-c) is not a folder" \
  "$editor" --headless --keys keys --drive-c "$work/a-file"
# The window is never opened for it, even where no display could be had.
expect_refused "zeb-editor: drive C folder $work/missing (--drive-c) does not exist" \
  env -u DISPLAY -u WAYLAND_DISPLAY "$editor" --drive-c "$work/missing"
expect_refused "zeb-editor: drive C folder $work/missing/c (\$ZEB_DRIVE_C) does not exist" \
  env ZEB_DRIVE_C="$work/missing/c" "$editor" --headless --keys keys
# A ~ that no shell expanded makes no folder named ~.
expect_refused "zeb-editor: drive C folder ~/zeb (--drive-c) does not exist (~ is not your home folder here)" \
  "$editor" --headless --keys keys --drive-c=~/zeb

# --help names the folder and where it comes from, or why it cannot be used.
"$editor" --help --drive-c "$work/missing" > help
grep -qx "Drive C cannot be used: drive C folder $work/missing (--drive-c) does not exist" help ||
  fail "--help with a missing folder: $(grep 'Drive C' help)"
mkdir given
ZEB_DRIVE_C="$work/given" "$editor" --help > help
grep -qx "Drive C is now: $work/given (\$ZEB_DRIVE_C)" help || fail "--help: $(grep 'Drive C' help)"
"$editor" --help > help
grep -qx "Drive C is now: $work/data/zeb/drive_c (the default)" help ||
  fail "--help: $(grep 'Drive C' help)"
[ ! -e "$work/data" ] || fail "--help made the default folder"

# An existing folder is taken and gets its maps folder.
"$editor" --headless --keys keys --drive-c "$work/given" > /dev/null
[ -f given/zeb/zeb/eigene/auto.map ] || fail "no autosave on the given drive"
# The default folder is made when missing.
"$editor" --headless --keys keys > /dev/null
[ -f data/zeb/drive_c/zeb/zeb/eigene/auto.map ] || fail "no autosave on the default drive"
# The drive of the DOS emulator, found with no option: the last "mount c" of
# the newest configuration whose folder holds zeb\zeb; others passed over.
mkdir -p home/.dosbox home/dosgames/ZEB/Zeb home/nogame data2/dosbox home/other/zeb/zeb
printf '[sdl]\nfullscreen=false\n[autoexec]\nmount c ~/nogame\nmount C "%s" -t dir\nc:\n' \
  "$work/home/dosgames" > home/.dosbox/dosbox-0.74-3.conf
printf '[autoexec]\nmount c ~/nogame\n' > data2/dosbox/newer.conf
printf '\xff\xfe[autoexec\n\0mount' > home/.dosbox/broken.conf
touch -d '2026-01-01' home/.dosbox/dosbox-0.74-3.conf
touch -d '2026-01-02' home/.dosbox/broken.conf
touch -d '2026-01-03' data2/dosbox/newer.conf
XDG_CONFIG_HOME="$work/data2" "$editor" --help > help
grep -qx "Drive C is now: $work/home/dosgames (from ~/.dosbox/dosbox-0.74-3.conf)" help ||
  fail "--help with the emulator's drive: $(grep 'Drive C' help)"
XDG_CONFIG_HOME="$work/data2" "$editor" --headless --keys keys > /dev/null
[ -f home/dosgames/ZEB/Zeb/eigene/auto.map ] || fail "no autosave on the emulator's drive"
# The newest configuration whose drive holds the game wins.
printf '[autoexec]\nmount c ~/other\n' > data2/dosbox/newest.conf
XDG_CONFIG_HOME="$work/data2" "$editor" --help > help
grep -qx "Drive C is now: $work/home/other (from $work/data2/dosbox/newest.conf)" help ||
  fail "--help with the newest configuration: $(grep 'Drive C' help)"
# An explicit folder still wins over the emulator's.
ZEB_DRIVE_C="$work/given" XDG_CONFIG_HOME="$work/data2" "$editor" --help > help
grep -qx "Drive C is now: $work/given (\$ZEB_DRIVE_C)" help || fail "--help: $(grep 'Drive C' help)"
rm -rf home/.dosbox data2

# One editor a drive: while one runs (here waiting for its key script on a
# pipe), a second on the same folder, under any name for it, says so and ends
# with exit 2, touching nothing; the lock goes with the first however it ends.
mkfifo script
start_first() {
  "$editor" --headless --keys - --drive-c "$work/given" < script > /dev/null 2>&1 &
  first=$!
  exec 3> script
  # The first editor holds the lock once it reads its script.
  for i in $(seq 100); do
    [ -n "$(find /proc/$first/fd -lname "$work/given" 2> /dev/null)" ] && break
    sleep 0.05
  done
}
ln -s given also-given
cp given/zeb/zeb/eigene/auto.map auto_before
start_first
expect_refused "zeb-editor: drive C folder $work/given (--drive-c) is in use by another zeb-editor" \
  "$editor" --headless --keys keys --drive-c "$work/given"
expect_refused "zeb-editor: drive C folder $work/also-given (\$ZEB_DRIVE_C) is in use by another zeb-editor" \
  env ZEB_DRIVE_C="$work/also-given" "$editor" --headless --keys keys
cmp -s given/zeb/zeb/eigene/auto.map auto_before || fail "the refused editors touched the maps"
exec 3>&-
wait "$first" || [ $? -eq 3 ] || fail "the first editor ended badly"
# Its end gave the lock up; so does a kill.
"$editor" --headless --keys keys --drive-c "$work/given" > /dev/null || fail "no start after the first ended"
start_first
kill -KILL "$first"
wait "$first" 2> /dev/null || true
exec 3>&-
"$editor" --headless --keys keys --drive-c "$work/given" > /dev/null || fail "no start after a kill"
echo "drive folder: ok"
