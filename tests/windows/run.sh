#!/usr/bin/env bash
# The Windows build under Wine, against the native build:
#   1. key scripts through zeb-editor.exe --headless give the same exit codes,
#      screen and text dumps and map files, byte for byte, as the native
#      editor (every field type, S, L, A, Q and the farewell, Ctrl-Break, a
#      refused save); errors reach redirected standard error and the console
#      it was started from; names beyond ASCII; the default drive folder and
#      the emulators' drive C; a second editor on a drive in use ends with
#      exit code 2;
#   2. the window (Wine under Xvfb) shows the headless picture, closing it
#      writes the autosave, and Ctrl+C in its console is Ctrl-Break;
#   3. the unit tests built for Windows (the DOS files on Windows' file
#      system, the map files, the file menu) pass under Wine;
#   4. zebmap.exe render and check agree with the native zebmap, and so do
#      check, render, fmt, diff, export and import on a folder and maps named
#      beyond ASCII; a map named in other capitals than the file on the disk
#      is that file, replaced under its own name;
#   5. the installer installs silently for the user (files, Start Menu
#      entry, the Apps list's entry, "Open with" for .map without taking its
#      default), the installed editor runs as the native one, and the silent
#      uninstall removes all that and leaves the player's maps.
# Before all, the resources of both programs (version information, icon) are
# read back from the files in the zip.
#
#   tests/windows/run.sh NATIVE_BUILD WINDOWS_BUILD
#
# NATIVE_BUILD holds the native zeb-editor and zebmap; the zip is built into
# WINDOWS_BUILD by scripts/build-windows.sh. One throw-away Wine prefix a run.
# Exit 77 (skipped) when the machine has no Wine or no mingw-w64, or, after
# every other part passed, when the window part found no Xvfb.
set -euo pipefail
# The programs run here never write into the user's map history.
export ZEB_HISTORY=off
native=$(cd "$1" && pwd)
build=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
stage_start=$(date +%s.%N)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
seconds_since() {
  python3 -c "import sys, time; print(f'{time.time() - float(sys.argv[1]):.1f}')" "$1"
}

command -v wine > /dev/null || skip "wine is missing (apt-get install wine wine64)"
command -v x86_64-w64-mingw32-g++-posix > /dev/null ||
  skip "mingw-w64 is missing (apt-get install g++-mingw-w64-x86-64-posix)"
[ -x "$native/zeb-editor" ] && [ -x "$native/zebmap" ] || fail "no native build in $native"

bash "$src/scripts/build-windows.sh" "$build"
build=$(cd "$build" && pwd)
zip=$build/zeb-editor-windows.zip
[ -e "$zip" ] || fail "scripts/build-windows.sh left no $zip"

work=$(mktemp -d)
xvfb_pid=""
wine_prefix=""
cleanup() {
  if [ -n "$wine_prefix" ]; then WINEPREFIX=$wine_prefix wineserver -k 2> /dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target zeb_unit_tests -j"$(nproc)" > "$work/unit_build.log" 2>&1 ||
  fail "the unit tests for Windows do not build: $(tail -n 20 "$work/unit_build.log")"

unzip -q "$zip" -d "$work/zip"
exe=$(find "$work/zip" -name zeb-editor.exe | head -n 1)
[ -n "$exe" ] || fail "the zip holds no zeb-editor.exe"
bin=$(dirname "$exe")
[ -e "$bin/zebmap.exe" ] || fail "the zip holds no zebmap.exe beside zeb-editor.exe"

# Wine's desktop, started with the prefix, keeps the display it found then:
# Xvfb comes first, when the machine has it.
unset DISPLAY WAYLAND_DISPLAY
window_skipped=""
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" > /dev/null || window_skipped="$tool is missing"
done
if [ -z "$window_skipped" ]; then
  : > "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" \
    > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb gave no display: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' < "$work/display")"
fi

# Double-clicked, the editor opens no console window: it is a window
# program; zebmap is a console program.
subsystem() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*//p'
}
[ "$(subsystem "$exe")" = "(Windows GUI)" ] || fail "zeb-editor.exe is $(subsystem "$exe")"
[ "$(subsystem "$bin/zebmap.exe")" = "(Windows CUI)" ] ||
  fail "zebmap.exe is $(subsystem "$bin/zebmap.exe")"

# Each program carries its own version information, with the project's
# version, and the program's icon: read back from the files in the zip, the
# icon's every size is what zeb-icons draws from the field pictures.
project_version=$(head -n 1 "$src/VERSION")
zeb_icons=$build/host-tools/tools/zeb-icons
for program in zeb-editor zebmap; do
  x86_64-w64-mingw32-windres -i "$bin/$program.exe" -O rc -o "$work/$program.rc" ||
    fail "the resources of $program.exe cannot be read"
  for value in "CompanyName\", \"ZEB editor maintainers" "InternalName\", \"$program" \
    "OriginalFilename\", \"$program.exe" "ProductName\", \"ZEB Leveleditor" \
    "LegalCopyright\", \"Copyright 2026 ZEB editor maintainers"; do
    grep -qF "VALUE \"$value\"" "$work/$program.rc" ||
      fail "$program.exe lacks VALUE \"$value\": $(grep VALUE "$work/$program.rc")"
  done
  grep -qE "VALUE \"FileVersion\", \"$project_version([-+][^\"]*)?\"" "$work/$program.rc" ||
    fail "$program.exe: $(grep FileVersion "$work/$program.rc"), not version $project_version"
  grep -qF "FILEVERSION ${project_version//./, }, 0" "$work/$program.rc" ||
    fail "$program.exe: $(grep ' FILEVERSION' "$work/$program.rc"), not $project_version"
  [ "$(grep -c VERSIONINFO "$work/$program.rc")" = 1 ] ||
    fail "$program.exe carries $(grep -c VERSIONINFO "$work/$program.rc") version resources"
  x86_64-w64-mingw32-windres -i "$bin/$program.exe" -O res -o "$work/$program.res"
  python3 "$src/tests/windows/exe_icon.py" "$work/$program.res" "$work/$program.ico" ||
    fail "$program.exe has no icon"
  sizes=$(identify -format '%w ' "$work/$program.ico")
  [ "$sizes" = "16 24 32 48 64 256 " ] || fail "$program.exe's icon has the sizes $sizes"
  index=0
  for size in $sizes; do
    "$zeb_icons" "$size" "$work/icon-$size.png"
    count=$(compare -metric AE "$work/$program.ico[$index]" "$work/icon-$size.png" null: 2>&1) ||
      fail "$program.exe's $size x $size icon differs from zeb-icons' in $count pixels"
    index=$((index + 1))
  done
done
echo "ok: both programs carry their version information and icon"

# One prefix for the whole run; its server stays up between the programs.
# winemenubuilder would copy the installer's Start Menu entry into this
# machine's own menus.
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
boot_start=$(date +%s.%N)
mkdir "$WINEPREFIX"
wine_prefix=$WINEPREFIX
wineserver -p
wineboot -i > "$work/wineboot.log" 2>&1 || fail "wineboot: $(tail -n 3 "$work/wineboot.log")"
echo "Wine prefix made in $(seconds_since "$boot_start") s"

# Unix paths reach the programs as they are: Wine's drive Z: is /, and the
# programs' current folder is on it.
win() {
  wine "$@"
}
# unix_lines FILE...: the files' Windows line ends (standard output and error
# are text streams there) made Unix ones.
unix_lines() {
  local file
  for file in "$@"; do
    tr -d '\r' < "$file" > "$file.lf"
    mv "$file.lf" "$file"
  done
}

# console_text FILE: what a console shows of the file, without its control
# sequences (a cursor moved forward stands for blanks) and line ends' CRs.
console_text() {
  perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g' "$1"
}

# --- 1. Key scripts: the same results as the native editor ---------------

# run_both CASE KEYS [options...]: the key script through both editors, each
# on its own drive folder for the case (kept from the case's earlier runs),
# with the dumps asked for; compares exit codes, standard output (line ends
# aside), dumps and every file on the drives.
run_both() {
  local name=$1 keys=$2
  shift 2
  local side rc_native="" rc_windows=""
  printf '%s' "$keys" > "$work/keys"
  for side in native windows; do
    mkdir -p "$work/$side/$name/c" "$work/$side/$name/dumps"
    local dumps=$work/$side/$name/dumps
    local command=("$native/zeb-editor")
    [ "$side" = windows ] && command=(win "$exe")
    set +e
    "${command[@]}" --headless --keys "$work/keys" --drive-c "$work/$side/$name/c" --seed 7 \
      --dump-screen "$dumps/screen.pgm" --dump-text "$dumps/text.txt" "$@" \
      > "$dumps/out" 2> "$work/$side/$name/err" < /dev/null
    local rc=$?
    set -e
    unix_lines "$dumps/out" "$work/$side/$name/err"
    if [ "$side" = native ]; then rc_native=$rc; else rc_windows=$rc; fi
  done
  [ "$rc_native" = "$rc_windows" ] ||
    fail "$name: exit $rc_windows on Windows, $rc_native natively ($(cat "$work/windows/$name/err"))"
  diff -r "$work/native/$name" "$work/windows/$name" --exclude=err > "$work/diff" ||
    fail "$name ($keys): Windows differs from native: $(head -c 2000 "$work/diff")"
}

# Every field type placed, then saved under a name and quit: the farewell.
fields=""
for n in $(seq 0 14); do fields+="F$n<Enter><Space><Right>"; done
run_both fields "$fields"
run_both fields "<Esc>Sall<Enter><Down><Esc>q<Enter>"
# The load list, a map chosen from it, and the autosave with the one before.
run_both lists "F3<Enter><Space><Esc>Sone<Enter><Right>F12<Enter><Space><Esc>Stwo<Enter>"
run_both lists "<Esc>L<Down>"
run_both lists "<Esc>L<Down><Enter><Down>F5<Enter><Space><Esc>q<Enter>"
run_both lists "<Esc>a<Esc>n<Esc>q<Enter>"
run_both lists "<Esc>l<Up><Up><Enter>"
# Ctrl-Break, and a script that runs out.
run_both breaks "M<Ctrl-Break>"
run_both breaks "MM<Down>"
# A save over a read-only map fails and shows so; the map stays.
run_both refused "F6<Enter><Space><Esc>Sro<Enter>"
for side in native windows; do chmod a-w "$work/$side/refused/c/zeb/zeb/eigene/"*; done
run_both refused "<Right><Space><Esc>Sro<Enter>"
grep -q "^zeb-editor: cannot save c:.zeb.zeb.eigene.ro.map (.*): the file is read-only$" \
  "$work/windows/refused/err" || fail "refused save: $(cat "$work/windows/refused/err")"
for side in native windows; do chmod -R u+w "$work/$side/refused"; done
echo "ok: key scripts give the native dumps and maps"

# Errors from the window program reach redirected standard error.
set +e
win "$exe" --drive-c "$work/missing" > /dev/null 2> "$work/err"
rc=$?
set -e
[ "$rc" = 2 ] || fail "a missing drive folder gave exit $rc"
unix_lines "$work/err"
grep -q "^zeb-editor: drive C folder $work/missing (--drive-c) does not exist$" "$work/err" ||
  fail "missing drive folder said: $(cat "$work/err")"

# Started from a console without redirection (a pseudo-terminal here), the
# window program writes into that console.
version=$("$native/zeb-editor" --version)
script -qec "wine '$exe' --version" /dev/null > "$work/console.out" 2>&1 ||
  fail "--version in a console: $(cat "$work/console.out")"
[ "$(console_text "$work/console.out")" = "$version" ] ||
  fail "--version in a console wrote $(od -c "$work/console.out" | head -n 5)"

# Arguments and names beyond ASCII reach the files as the characters they
# are: a key script and a drive folder named in UTF-8, and a map there whose
# name is, chosen from the load list and quit: the autosave is that map.
unicode_maps="$work/Spiele für ZEB/zeb/zeb/eigene"
mkdir -p "$unicode_maps"
cp "$work/native/fields/c/zeb/zeb/eigene/auto.map" "$unicode_maps/Käse.map"
printf '<Esc>L<Enter><Esc>q<Enter>' > "$work/Tasten ä.txt"
win "$exe" --headless --keys "$work/Tasten ä.txt" --drive-c "$work/Spiele für ZEB" \
  > /dev/null 2> "$work/err" || fail "a drive folder beyond ASCII: $(cat "$work/err")"
cmp -s "$unicode_maps/Käse.map" "$unicode_maps/auto.map" ||
  fail "Käse.map was not loaded from the list: $(ls "$unicode_maps")"

# The drive folder: by default in %LOCALAPPDATA%; else the drive C that the
# configuration of DOSBox (or DOSBox Staging, or DOSBox-X) mounts, when it
# holds the game's folder.
local_appdata=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Local' \
  -not -path '*/Public/*' | head -n 1)
[ -n "$local_appdata" ] || fail "the Wine prefix has no AppData\\Local"
drive_line() {
  win "$exe" --help | tr -d '\r' | grep '^Drive C is now: '
}
drive_line_of() {
  win "$exe" --help "$1" | tr -d '\r' | grep '^Drive C is now: '
}
line=$(drive_line)
[[ "$line" =~ ^Drive\ C\ is\ now:\ C:\\users\\[^\\]+\\AppData\\Local\\zeb\\drive_c\ \(the\ default\)$ ]] ||
  fail "default drive: $line"
mkdir -p "$work/dosgames/ZEB/Zeb"
games="Z:${work//\//\\}\\dosgames"
for emulator in DOSBox/dosbox-0.74-3.conf DOSBox/dosbox-staging.conf DOSBox-X/dosbox-x.conf; do
  mkdir -p "$local_appdata/${emulator%/*}"
  printf '[sdl]\r\nfullscreen=false\r\n[autoexec]\r\nmount c "%s"\r\nc:\r\n' "$games" \
    > "$local_appdata/$emulator"
  line=$(drive_line)
  expected="Drive C is now: $games (from C:\\users\\${local_appdata#*/drive_c/users/}\\${emulator})"
  expected=${expected//\//\\}
  [ "$line" = "$expected" ] || fail "$emulator: $line, expected $expected"
  rm "$local_appdata/$emulator"
done
# A configuration passed over says why in --help.
mkdir -p "$local_appdata/DOSBox"
printf '[autoexec]\r\nmount c "%s"\r\n' "Z:${work//\//\\}\\nothing" > "$local_appdata/DOSBox/dosbox-0.74-3.conf"
win "$exe" --help | tr -d '\r' > "$work/help"
expected="Passed over C:\\users\\${local_appdata#*/drive_c/users/}\\DOSBox\\dosbox-0.74-3.conf: its drive C folder Z:${work//\//\\}\\nothing does not exist"
expected=${expected//\//\\}
grep -qxF "$expected" "$work/help" || fail "the passed-over configuration: $(grep -i passed "$work/help"), expected $expected"
rm "$local_appdata/DOSBox/dosbox-0.74-3.conf"
echo "ok: the default drive and the emulator's drive C"

# The map history: by default in %LOCALAPPDATA%\zeb\history (here the one
# run with it on); N over a placed field keeps the map byte for byte, with
# its drive folder beside it, and --restore brings it back.
mkdir -p "$work/history/c"
printf '%s' 'F1<Enter><Space><Esc>n' > "$work/history/keys"
env -u ZEB_HISTORY wine "$exe" --headless --keys "$work/history/keys" \
  --drive-c "$work/history/c" > /dev/null 2>&1 < /dev/null || true
entry=$(find "$local_appdata/zeb/history" -name '*_new_.map' 2> /dev/null)
[ -n "$entry" ] && [ "$(grep -c . <<< "$entry")" -eq 1 ] ||
  fail "the history in %LOCALAPPDATA% holds: ${entry:-nothing}"
python3 -c 'print("1 " + "0 " * 1919, end="")' > "$work/history/lost"
cmp -s "$entry" "$work/history/lost" || fail "the history's entry is not the map N let go"
[ -s "${entry%.map}.drive" ] || fail "the history's entry has no drive folder beside it"
env -u ZEB_HISTORY wine "$exe" --drive-c "$work/history/c" --restore 1 back \
  > /dev/null 2> "$work/history/err" < /dev/null || fail "--restore: $(cat "$work/history/err")"
cmp -s "$work/history/c/zeb/zeb/eigene/back.map" "$work/history/lost" ||
  fail "--restore did not bring the map back"
echo "ok: the map history in %LOCALAPPDATA%, and --restore"

# A map opened with the editor ("Open with", a file dropped on it): its
# zeb\zeb\eigene folder's drive is drive C, and quitting autosaves it there.
open_drive=$work/open/Spiele
mkdir -p "$open_drive/ZEB/Zeb/Eigene"
cp "$work/native/fields/c/zeb/zeb/eigene/all.map" "$open_drive/ZEB/Zeb/Eigene/Level1.map"
windows_map="Z:${open_drive//\//\\}\\ZEB\\Zeb\\Eigene\\Level1.map"
line=$(drive_line_of "$windows_map")
[ "$line" = "Drive C is now: Z:${open_drive//\//\\}\\ (the map's drive)" ] ||
  [ "$line" = "Drive C is now: Z:${open_drive//\//\\} (the map's drive)" ] ||
  fail "the drive of an opened map: $line"
printf '<Esc>q<Enter>' > "$work/keys"
win "$exe" --headless --keys "$work/keys" "$windows_map" > /dev/null 2> "$work/err" ||
  fail "quitting with an opened map: $(cat "$work/err")"
cmp -s "$open_drive/ZEB/Zeb/Eigene/auto.map" "$open_drive/ZEB/Zeb/Eigene/Level1.map" ||
  fail "the autosave is not the map opened"
echo "ok: a map opened with the editor"

# Started without a console and without standard handles, as Explorer
# starts it (start_like_explorer.c), a refused drive shows its line in a
# message box; Enter closes it and the exit code is the failure's. Started
# with its errors redirected (all the runs above), it shows none.
if [ -z "$window_skipped" ]; then
  x86_64-w64-mingw32-gcc-posix -municode -mwindows -O2 -o "$work/start_like_explorer.exe" \
    "$src/tests/windows/start_like_explorer.c" || fail "start_like_explorer.c does not build"
  rm -f "$work/box"
  ZEB_REPORT_MESSAGE_BOX=$work/box wine "$work/start_like_explorer.exe" "$exe" \
    --drive-c "$work/missing" < /dev/null > /dev/null 2>&1 &
  boxed=$!
  box=""
  for _ in $(seq 300); do
    box=$(python3 "$src/tests/e2e/lib/x11_window_named.py" "ZEB Leveleditor" | head -n 1) || true
    [ -n "$box" ] && break
    kill -0 "$boxed" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box for a refused drive: $(cat "$work/box" 2> /dev/null)"
  [ "$(tr -d '\r' < "$work/box")" = "zeb-editor: drive C folder $work/missing (--drive-c) does not exist" ] ||
    fail "the box says $(cat "$work/box")"
  xdotool key --window "$box" Return
  rc=0
  wait "$boxed" || rc=$?
  [ "$rc" = 2 ] || fail "after the message box: exit $rc, expected 2"
  echo "ok: without a console a start-up failure shows in a message box"
fi

# A second editor on a drive in use ends with exit code 2 and touches
# nothing, also when it names the folder in other capitals; once the first has
# ended, the drive is free.
mkdir -p "$work/lock/c"
mkfifo "$work/lock/keys"
win "$exe" --headless --keys - --drive-c "$work/lock/c" < "$work/lock/keys" \
  > /dev/null 2> "$work/lock/first.err" &
first=$!
exec 7> "$work/lock/keys"
for _ in $(seq 100); do
  [ -d "$work/lock/c/zeb/zeb/eigene" ] && break
  sleep 0.1
done
[ -d "$work/lock/c/zeb/zeb/eigene" ] || fail "the first editor did not start"
for folder in "$work/lock/c" "Z:${work//\//\\}\\LOCK\\C"; do
  set +e
  win "$exe" --headless --keys - --drive-c "$folder" < /dev/null > /dev/null 2> "$work/lock/err"
  rc=$?
  set -e
  [ "$rc" = 2 ] || fail "a second editor on $folder gave exit $rc: $(cat "$work/lock/err")"
  unix_lines "$work/lock/err"
  grep -q "is in use by another zeb-editor$" "$work/lock/err" ||
    fail "second editor said: $(cat "$work/lock/err")"
done
printf 'F2<Enter><Space><Esc>q<Enter>' >&7
exec 7>&-
wait "$first" || fail "the first editor ended with exit $?: $(cat "$work/lock/first.err")"
set +e
printf '<Esc>a' | win "$exe" --headless --keys - --drive-c "$work/lock/c" > /dev/null 2>&1
rc=$?
set -e
[ "$rc" = 3 ] || fail "the drive stayed locked after the first editor ended (exit $rc)"
echo "ok: one editor a drive"

# --- 3. The unit tests under Wine ------------------------------------------

# The tests of other folders that need what Windows does not have: a file
# size limit for a process (the full disk), and the removal of a folder that
# holds a read-only file. The platform's own tests skip such cases themselves.
posix_only=(
  MapFileTest.FailedSaveKeepsTheOldFileAndSaysSo
  FileMenuTest.FailedSaveOverAnExistingMapKeepsIt
  FileMenuTest.QuitWithAFailedAutosaveSaysSoAndEndsWithCode1
)
unit_tests=$(find "$build" -name zeb_unit_tests.exe | head -n 1)
[ -n "$unit_tests" ] || fail "no zeb_unit_tests.exe in $build"
filter="-$(IFS=:; echo "${posix_only[*]}")"
(cd "$bin" && win "$unit_tests" --gtest_filter="$filter" --gtest_brief=1) > "$work/unit.log" 2>&1 ||
  fail "unit tests under Wine: $(grep -E 'FAILED|Failure|error' "$work/unit.log" | head -n 20)"
grep -E '^\[  PASSED  \]' "$work/unit.log" | tr -d '\r'

# --- 4. zebmap against the native zebmap -----------------------------------

maps=$work/zebmap/maps
mkdir -p "$maps"
for name in fields lists; do
  for map in "$work/native/$name/c/zeb/zeb/eigene/"*.map; do cp "$map" "$maps/$name-${map##*/}"; done
done
printf '1 2 x3 ' > "$maps/broken.map"
printf '7 0 7 70000 \x1a 3 ' > "$maps/ctrlz.map"
printf '0\r\n1\t2 ' > "$maps/layout.map"
for side in native windows; do
  mkdir -p "$work/zebmap/$side"
  zebmap=("$native/zebmap")
  [ "$side" = windows ] && zebmap=(win "$bin/zebmap.exe")
  set +e
  (cd "$maps" && "${zebmap[@]}" check ./*.map) > "$work/zebmap/$side/check" 2>&1
  echo "check exit $?" >> "$work/zebmap/$side/check"
  (cd "$maps" && "${zebmap[@]}" render ./*.map -o "$work/zebmap/$side/" --seed 3 --scale 2) \
    > "$work/zebmap/$side/render" 2>&1
  echo "render exit $?" >> "$work/zebmap/$side/render"
  set -e
  unix_lines "$work/zebmap/$side/check" "$work/zebmap/$side/render"
done
diff -r "$work/zebmap/native" "$work/zebmap/windows" > "$work/diff" ||
  fail "zebmap differs on Windows: $(head -c 2000 "$work/diff")"
grep -q "check exit 1" "$work/zebmap/windows/check" || fail "zebmap check found nothing"
echo "ok: zebmap render and check agree with the native zebmap"

# zebmap_both EXIT ARGS...: zebmap ARGS in each side's own copy of the folder
# "Spiele für ZEB" (kept from the cases before), the paths relative to it;
# the native zebmap must end with EXIT. Compares exit codes, standard output
# and error (line ends aside) and every file.
games=$work/zebmap/Spiele\ für\ ZEB
zebmap_both() {
  local expected=$1
  shift
  local side stream
  for side in native windows; do
    local zebmap=("$native/zebmap")
    [ "$side" = windows ] && zebmap=(win "$bin/zebmap.exe")
    set +e
    (cd "$games/$side" && "${zebmap[@]}" "$@") > "$work/zebmap/$side.out" \
      2> "$work/zebmap/$side.err"
    echo "exit $?" >> "$work/zebmap/$side.out"
    set -e
    unix_lines "$work/zebmap/$side.out" "$work/zebmap/$side.err"
  done
  grep -qx "exit $expected" "$work/zebmap/native.out" ||
    fail "zebmap $*: natively not exit $expected:" \
      "$(cat "$work/zebmap/native.out" "$work/zebmap/native.err")"
  for stream in out err; do
    diff "$work/zebmap/native.$stream" "$work/zebmap/windows.$stream" > "$work/diff" ||
      fail "zebmap $*: standard $stream differs on Windows: $(head -c 2000 "$work/diff")"
  done
  diff -r "$games/native" "$games/windows" > "$work/diff" ||
    fail "zebmap $*: the files differ on Windows: $(head -c 2000 "$work/diff")"
}
# Käse.map in the editor's form; Öl.map another map one number a line, which
# fmt rewrites. Files are named as given, so the output of both sides is the
# same; a folder's maps only go to pictures named by them (the paths zebmap
# makes from a folder have Windows' separators there).
for side in native windows; do
  mkdir -p "$games/$side/Jörg"
  cp "$maps/fields-auto.map" "$games/$side/Jörg/Käse.map"
  tr ' ' '\n' < "$maps/lists-one.map" > "$games/$side/Jörg/Öl.map"
done
zebmap_both 1 check Jörg/Käse.map Jörg/Öl.map
zebmap_both 2 check Jörg/Fehlt.map
zebmap_both 0 render Jörg/Käse.map Jörg/Öl.map -o Jörg/Bilder/ --seed 3
zebmap_both 0 render Jörg/Käse.map -o Jörg/Käse.png --seed 3
zebmap_both 0 render Jörg -o Jörg/Alle --seed 3
zebmap_both 0 fmt Jörg/Öl.map
zebmap_both 0 export Jörg/Käse.map -o Jörg/Käse.tmx --external-tileset --seed 3
zebmap_both 0 export Jörg/Öl.map -o Jörg/Öl.tmj --layer-format base64-zlib --seed 3
zebmap_both 0 import Jörg/Käse.tmx -o Jörg/Zurück.map
zebmap_both 0 import Jörg/Öl.tmj -o Jörg/Öl.map
zebmap_both 0 diff Jörg/Käse.map Jörg/Zurück.map
cmp -s "$games/windows/Jörg/Zurück.map" "$maps/fields-auto.map" ||
  fail "Käse.map did not come back from Tiled byte for byte"
cmp -s "$games/windows/Jörg/Öl.map" "$maps/lists-one.map" ||
  fail "Öl.map is not in the editor's form after fmt and the way through Tiled"
echo "ok: zebmap agrees with the native zebmap on names beyond ASCII"

# Windows' file system ignores case: level1.map is the file LEVEL1.MAP, which
# fmt and import replace under its name on the disk, as the editor's save
# does. Natively it is another file, and writing it is refused.
case_folder=$games/windows/Groß
mkdir -p "$case_folder"
tr ' ' '\n' < "$maps/lists-one.map" > "$case_folder/LEVEL1.MAP"
(cd "$games/windows" && win "$bin/zebmap.exe" fmt Groß/level1.map) > "$work/zebmap/case.out" \
  2> "$work/zebmap/case.err" || fail "fmt of level1.map: $(cat "$work/zebmap/case.err")"
unix_lines "$work/zebmap/case.out"
[ "$(cat "$work/zebmap/case.out")" = "Groß/level1.map" ] ||
  fail "fmt of level1.map printed $(cat "$work/zebmap/case.out")"
[ "$(ls -A "$case_folder")" = LEVEL1.MAP ] || fail "fmt of level1.map left $(ls -A "$case_folder")"
cmp -s "$case_folder/LEVEL1.MAP" "$maps/lists-one.map" || fail "fmt did not rewrite LEVEL1.MAP"
(cd "$games/windows" && win "$bin/zebmap.exe" import Jörg/Käse.tmx -o Groß/level1.map) \
  > /dev/null 2> "$work/zebmap/case.err" ||
  fail "import to level1.map over LEVEL1.MAP: $(cat "$work/zebmap/case.err")"
[ "$(ls -A "$case_folder")" = LEVEL1.MAP ] || fail "import to level1.map left $(ls -A "$case_folder")"
cmp -s "$case_folder/LEVEL1.MAP" "$maps/fields-auto.map" || fail "import did not replace LEVEL1.MAP"
mkdir -p "$games/native/Groß"
printf 'keep' > "$games/native/Groß/LEVEL1.MAP"
set +e
(cd "$games/native" && "$native/zebmap" import Jörg/Käse.tmx -o Groß/level1.map) \
  > /dev/null 2> "$work/zebmap/case.err"
rc=$?
set -e
[ "$rc" = 2 ] && grep -q "same name but for case$" "$work/zebmap/case.err" ||
  fail "natively, import to level1.map gave exit $rc: $(cat "$work/zebmap/case.err")"
[ "$(ls -A "$games/native/Groß")" = LEVEL1.MAP ] &&
  [ "$(cat "$games/native/Groß/LEVEL1.MAP")" = keep ] ||
  fail "natively, the refused import changed the folder: $(ls -A "$games/native/Groß")"
# Two maps whose names differ only in capitals would share one picture on
# Windows: render refuses before it writes either (natively they are two).
mkdir -p "$games/windows/Eins" "$games/windows/Zwei"
cp "$maps/lists-one.map" "$games/windows/Eins/Level.map"
cp "$maps/fields-auto.map" "$games/windows/Zwei/LEVEL.map"
set +e
(cd "$games/windows" && win "$bin/zebmap.exe" render Eins/Level.map Zwei/LEVEL.map -o Bilder/) \
  > /dev/null 2> "$work/zebmap/clash.err"
rc=$?
set -e
unix_lines "$work/zebmap/clash.err"
[ "$rc" != 0 ] && grep -q "would both become" "$work/zebmap/clash.err" ||
  fail "render of Level.map and LEVEL.map gave exit $rc: $(cat "$work/zebmap/clash.err")"
[ ! -e "$games/windows/Bilder" ] || [ -z "$(ls -A "$games/windows/Bilder")" ] ||
  fail "render of Level.map and LEVEL.map wrote $(ls -A "$games/windows/Bilder")"
echo "ok: on Windows a map named in other capitals replaces the file under its own name"

# --- 5. The installer --------------------------------------------------------

setup=$build/zeb-editor-$project_version-setup.exe
[ -e "$setup" ] || fail "scripts/build-windows.sh left no $setup"
# reg_value KEY NAME: the value's data as `reg query` shows it; nothing when
# the key or the value is missing ("" NAME: the key's default value).
reg_value() {
  local name_option=(/v "$2")
  [ -z "$2" ] && name_option=(/ve)
  win reg query "$1" "${name_option[@]}" 2> /dev/null | tr -d '\r' |
    sed -n 's/^ *\(.*\) *REG_[A-Z_]* *\(.*\)$/\2/p'
}
reg_has_key() {
  win reg query "$1" > /dev/null 2>&1
}
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\zeb-editor'
# Another program owns .map; the installer only adds itself to its openers.
win reg add 'HKCU\Software\Classes\.map' /ve /d Other.Map /f > /dev/null
win "$setup" /S > "$work/setup.log" 2>&1 || fail "the silent install failed: $(cat "$work/setup.log")"
installed="$local_appdata/Programs/ZEB Leveleditor"
for file in $(cd "$bin" && find . -type f | sort) uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the install lacks $file: $(ls -R "$installed" 2>&1)"
done
for file in $(cd "$bin" && find . -type f); do
  cmp -s "$bin/$file" "$installed/$file" || fail "the installed $file is not the zip's"
done
roaming=$(dirname "$local_appdata")/Roaming
shortcut="$roaming/Microsoft/Windows/Start Menu/Programs/ZEB Leveleditor.lnk"
[ -f "$shortcut" ] || fail "no Start Menu entry: $(find "$roaming" -name '*.lnk')"
grep -qa 'zeb-editor.exe' "$shortcut" || fail "the Start Menu entry does not start zeb-editor.exe"
windows_installed='C:\users\'"${local_appdata#*/drive_c/users/}"'\Programs\ZEB Leveleditor'
windows_installed=${windows_installed//\//\\}
expect_reg() {  # expect_reg KEY NAME DATA
  local seen
  seen=$(reg_value "$1" "$2")
  [ "$seen" = "$3" ] || fail "registry $1 ${2:-(default)}: \"$seen\", expected \"$3\""
}
expect_reg "$uninstall_key" DisplayName "ZEB Leveleditor"
expect_reg "$uninstall_key" DisplayVersion "$project_version"
expect_reg "$uninstall_key" Publisher "ZEB editor maintainers"
expect_reg "$uninstall_key" DisplayIcon "$windows_installed\\zeb-editor.exe,0"
expect_reg "$uninstall_key" InstallLocation "$windows_installed"
expect_reg "$uninstall_key" UninstallString "\"$windows_installed\\uninstall.exe\""
expect_reg "$uninstall_key" QuietUninstallString "\"$windows_installed\\uninstall.exe\" /S"
size=$(reg_value "$uninstall_key" EstimatedSize)
[ $((size)) -gt 1000 ] || fail "the Apps list's size is $size KiB"
expect_reg 'HKCU\Software\Classes\.map' "" Other.Map
expect_reg 'HKCU\Software\Classes\.map\OpenWithProgids' ZebEditor.Map ""
reg_has_key 'HKCU\Software\Classes\.map\OpenWithProgids' || fail "no OpenWithProgids for .map"
open_command="\"$windows_installed\\zeb-editor.exe\" \"%1\""
expect_reg 'HKCU\Software\Classes\ZebEditor.Map\shell\open\command' "" "$open_command"
expect_reg 'HKCU\Software\Classes\Applications\zeb-editor.exe\shell\open\command' "" "$open_command"
expect_reg 'HKCU\Software\Classes\Applications\zeb-editor.exe' FriendlyAppName "ZEB Leveleditor"
echo "ok: the silent install: files, Start Menu entry, Apps list, Open with"

# The installed editor runs as the native one; on the default drive it keeps
# a map. The player's own folder (the default drive, the map history) is
# %LOCALAPPDATA%\zeb, outside the install.
exe="$installed/zeb-editor.exe" run_both installed "F3<Enter><Space><Esc>Sone<Enter><Esc>q<Enter>"
printf 'F4<Enter><Space><Esc>Skept<Enter><Right><Space><Esc>n' > "$work/keys"
set +e
win "$installed/zeb-editor.exe" --headless --keys "$work/keys" > /dev/null 2> "$work/err"
rc=$?
set -e
[ "$rc" = 3 ] || fail "the installed editor on the default drive gave exit $rc: $(cat "$work/err")"
player_map="$local_appdata/zeb/drive_c/zeb/zeb/eigene/kept.map"
[ -s "$player_map" ] || fail "the installed editor saved no kept.map"
players_files() {
  (cd "$local_appdata/zeb" && find . -type f -exec md5sum {} + | sort)
}
players_before=$(players_files)

# Uninstalling: the uninstaller runs from a copy of itself, so its end is
# when the install folder has gone.
win "$installed/uninstall.exe" /S > "$work/uninstall.log" 2>&1 ||
  fail "the silent uninstall failed: $(cat "$work/uninstall.log")"
for _ in $(seq 300); do
  [ -e "$installed" ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "the uninstall left $(find "$installed")"
[ ! -e "$shortcut" ] || fail "the uninstall left the Start Menu entry"
for key in "$uninstall_key" 'HKCU\Software\Classes\ZebEditor.Map' \
  'HKCU\Software\Classes\Applications\zeb-editor.exe' 'HKCU\Software\Classes\.map\OpenWithProgids'; do
  ! reg_has_key "$key" || fail "the uninstall left the registry key $key"
done
expect_reg 'HKCU\Software\Classes\.map' "" Other.Map
[ -s "$player_map" ] || fail "the uninstall removed the player's map"
[ "$(players_files)" = "$players_before" ] ||
  fail "the uninstall changed the player's files in %LOCALAPPDATA%\\zeb"
echo "ok: the silent uninstall removes the install and leaves the player's maps"

# --- 2. The window under Xvfb ---------------------------------------------

if [ -z "$window_skipped" ]; then
  mkdir -p "$work/window/c" "$work/window/h"
  : > "$work/window/keys"
  set +e
  "$native/zeb-editor" --headless --keys "$work/window/keys" --drive-c "$work/window/h" \
    --seed 9 --dump-screen "$work/window/expected.png" > /dev/null 2>&1
  set -e
  ZEB_REPORT_FIRST_FRAME=1 win "$exe" --drive-c "$work/window/c" --seed 9 --scale 1 \
    > /dev/null 2> "$work/window/err" < /dev/null &
  editor=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name "^ZEB Leveleditor - drive C: $work/window/c\$" 2> /dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$editor" 2> /dev/null || fail "the window editor ended: $(cat "$work/window/err")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled \"ZEB Leveleditor - drive C: $work/window/c\""
  count=""
  for _ in $(seq 150); do
    import -window "$window" "$work/window/seen.png" 2> /dev/null || true
    if [ -s "$work/window/seen.png" ]; then
      convert "$work/window/seen.png" -crop 640x480+0+0 +repage "$work/window/seen.png"
      count=$(compare -metric AE "$work/window/seen.png" "$work/window/expected.png" null: 2>&1 ||
        true)
      [ "$count" = 0 ] && break
    fi
    sleep 0.2
  done
  if [ "$count" != 0 ]; then
    cp "$work/window/seen.png" "${TMPDIR:-/tmp}/zeb-windows-window-seen.png"
    fail "the window shows $count pixels unlike the headless screen" \
      "(seen: ${TMPDIR:-/tmp}/zeb-windows-window-seen.png)"
  fi
  grep -q "first frame presented" "$work/window/err" ||
    fail "the window editor reported no frame: $(cat "$work/window/err")"
  # Closing the window writes the autosave and ends with exit code 0.
  python3 "$src/tests/e2e/lib/x11_close_window.py" "$window"
  rc=0
  wait "$editor" || rc=$?
  [ "$rc" = 0 ] || fail "closing the window gave exit $rc: $(cat "$work/window/err")"
  [ -s "$work/window/c/zeb/zeb/eigene/auto.map" ] || fail "closing the window wrote no auto.map"
  echo "ok: the window shows the headless screen, closing it writes the autosave"

  # Ctrl+C in the console it was started from (a pseudo-terminal here; Wine
  # makes SIGINT the console's Ctrl+C) is Ctrl-Break: "^C" and exit code 255.
  mkdir -p "$work/window/break"
  ZEB_REPORT_FIRST_FRAME=1 script -qec "wine '$exe' --drive-c '$work/window/break' --scale 1" \
    /dev/null > "$work/window/break.out" 2>&1 &
  console=$!
  for _ in $(seq 300); do
    console_text "$work/window/break.out" | grep -q "first frame presented" && break
    kill -0 "$console" 2> /dev/null || break
    sleep 0.1
  done
  program=$(pgrep -f "^$exe --drive-c $work/window/break" | head -n 1) ||
    fail "the window editor in a console did not start: $(console_text "$work/window/break.out")"
  kill -INT "$program"
  rc=0
  wait "$console" || rc=$?
  console_text "$work/window/break.out" | grep -v "first frame presented" > "$work/window/break.txt"
  [ "$rc" = 255 ] || fail "Ctrl+C gave exit $rc: $(cat "$work/window/break.txt")"
  [ "$(cat "$work/window/break.txt")" = "^C" ] || fail "Ctrl+C wrote $(cat "$work/window/break.txt")"
  echo "ok: Ctrl+C in the console is Ctrl-Break"
fi

echo "Windows stage: $(seconds_since "$stage_start") s"
[ -z "$window_skipped" ] || skip "the window under Wine: $window_skipped"
