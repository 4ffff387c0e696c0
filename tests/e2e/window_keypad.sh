#!/usr/bin/env bash
# The keypad in the window, as on a PC: with NumLock off its arrows move the
# cursor like the grey ones, with NumLock on its digits type, and keypad Enter
# ends the field number prompt. The window must show what the headless editor
# shows after the same keys typed on the grey keys.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
# shellcheck source=lib/window.bash
source "$src/tests/e2e/lib/window.bash"
trap window_cleanup EXIT

start_xvfb 1024x768
headless '<Right><Right><Down><Left><Down>F12<Enter><Space><Right>F3<Enter><Space>' --seed 4 \
  --dump-screen "$work/grey.png"
[ "$headless_rc" -eq 3 ] || fail "headless run: exit $headless_rc"

start_editor --seed 4 --scale 1
xdotool key KP_Right KP_Right KP_Down KP_Left KP_Down F
xdotool key Num_Lock
xdotool key KP_1 KP_2 KP_Enter space
xdotool key Num_Lock
xdotool key KP_Right F
xdotool key Num_Lock
xdotool key KP_3 KP_Enter space
xdotool key Num_Lock
expect_window "$work/grey.png" 640x480 1 0 0
kill -s TERM "$editor_pid"
finish_editor
[ "$rc" -eq 0 ] || fail "exit $rc after SIGTERM"
echo "window keypad: ok"
