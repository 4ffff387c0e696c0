#!/usr/bin/env bash
# The ways a run in a window ends: the window's close button, SIGTERM and
# SIGHUP write the autosave and end with exit code 0 without the exit screen;
# Ctrl+Pause and SIGINT are Ctrl-Break: "^C", exit code 255, nothing saved
# in the maps folder, the map kept in the map history.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
# shellcheck source=lib/window.bash
source "$src/tests/e2e/lib/window.bash"
trap window_cleanup EXIT

start_xvfb 1280x1024
export ZEB_HISTORY="$work/history"
autosave="$work/c/zeb/zeb/eigene/auto.map"
farewell="Danke"

# The map the autosave must hold: type 5 on field (1, 1), as the quit command saves it.
headless 'F5<Enter><Right><Down> <Esc>q<Enter>'
[ "$headless_rc" -eq 0 ] || fail "headless quit gave exit $headless_rc"
expected_map="$work/h/zeb/zeb/eigene/auto.map"

# The last run's autosave, which an ending with the autosave keeps as autoalt.map.
last_run="$work/last_run.map"
python3 -c 'print("7 " + "0 " * 1919, end="")' > "$last_run"
kept="$work/c/zeb/zeb/eigene/autoalt.map"

place_a_field() {
  mkdir -p "$(dirname "$autosave")"
  cp "$last_run" "$autosave"
  rm -f "$kept"
  start_editor --seed 3
  xdotool type F5
  xdotool key Return Right Down
  xdotool type ' '
  # The field is placed once the status line shows type 5 under the cursor.
  headless 'F5<Enter><Right><Down> ' --seed 3 --dump-screen "$work/placed.png"
  expect_picture "$work/placed.png" 1280x960+0+0
}

expect_autosave_ending() {  # NAME
  finish_editor
  [ "$rc" -eq 0 ] || fail "$1: exit $rc, expected 0"
  case "$out" in *"$farewell"*) fail "$1: the exit screen was shown" ;; esac
  cmp -s "$autosave" "$expected_map" || fail "$1: auto.map does not hold the map"
  cmp -s "$kept" "$last_run" || fail "$1: autoalt.map does not hold the last run's autosave"
  [ -z "$(find "$ZEB_HISTORY" -name '*.map' 2> /dev/null)" ] || fail "$1: the history kept a map"
}

expect_break_ending() {  # NAME
  finish_editor
  [ "$rc" -eq 255 ] || fail "$1: exit $rc, expected 255"
  [ "$out" = "^C" ] || fail "$1: standard output is \"$out\", expected \"^C\""
  cmp -s "$autosave" "$last_run" || fail "$1: auto.map changed"
  [ ! -e "$kept" ] || fail "$1: something was saved"
  local entry
  entry=$(find "$ZEB_HISTORY" -name '*_break_.map')
  [ "$(grep -c . <<< "$entry")" -eq 1 ] || fail "$1: the history holds ${entry:-nothing}"
  cmp -s "$entry" "$expected_map" || fail "$1: the history's entry is not the map"
  rm -rf "$ZEB_HISTORY"
}

place_a_field
python3 "$src/tests/e2e/lib/x11_close_window.py" "$window"
expect_autosave_ending "close button"

for signal in TERM HUP; do
  place_a_field
  kill -s "$signal" "$editor_pid"
  expect_autosave_ending "SIG$signal"
done

place_a_field
kill -s INT "$editor_pid"
expect_break_ending SIGINT

place_a_field
xdotool key ctrl+Pause
expect_break_ending Ctrl+Pause

# Closing the window on the exit screen ends the program as well.
rm -f "$autosave"
start_editor
xdotool key Escape
xdotool type q
for i in $(seq 100); do grep -q "$farewell" "$work/out" && break; sleep 0.1; done
python3 "$src/tests/e2e/lib/x11_close_window.py" "$window"
finish_editor
[ "$rc" -eq 0 ] || fail "close on the exit screen: exit $rc"
[ -e "$autosave" ] || fail "close on the exit screen: no auto.map"
echo "window endings: ok"
