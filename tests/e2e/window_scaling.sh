#!/usr/bin/env bash
# The picture in the window under a window manager: --scale, a window resized
# by the user (whole factor, centred, black borders), --fullscreen, and
# Alt+Enter toggling full screen without reaching the program as a key.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
# shellcheck source=lib/window.bash
source "$src/tests/e2e/lib/window.bash"
trap window_cleanup EXIT

# A screen with room for a decorated 1300 x 1000 window.
start_xvfb 1600x1200
start_window_manager

headless '' --seed 2 --dump-screen "$work/start.png"

# --scale 1: the picture at its own size.
start_editor --seed 2 --scale 1
[ "$(window_size)" = 640x480 ] || fail "--scale 1 gave a $(window_size) window"
expect_window "$work/start.png" 640x480 1 0 0

# Resized to 1000 x 700: factor 1, centred.
xdotool windowsize --sync "$window" 1000 700
expect_window "$work/start.png" 1000x700 1 180 110
# Resized to 1300 x 1000: factor 2, borders of 10 and 20 pixels.
xdotool windowsize --sync "$window" 1300 1000
expect_window "$work/start.png" 1300x1000 2 10 20

# Alt+Enter in the field number dialogue: full screen, and the number typed
# around it is 13.
xdotool type F1
xdotool key alt+Return
xdotool type 3
xdotool key Return
headless 'F13<Enter>' --seed 2 --dump-screen "$work/type13.png"
expect_window "$work/type13.png" 1600x1200 2 160 120
[ "$(window_size)" = 1600x1200 ] || fail "full screen is $(window_size)"
# Alt+Enter again: back in the window.
xdotool key alt+Return
for i in $(seq 50); do [ "$(window_size)" != 1600x1200 ] && break; sleep 0.1; done
[ "$(window_size)" = 1300x1000 ] || fail "Alt+Enter left full screen for a $(window_size) window"
kill -s TERM "$editor_pid"
finish_editor
[ "$rc" -eq 0 ] || fail "exit $rc after SIGTERM"

# --scale 3 would be 1920 x 1440 on a 1600 x 1200 desktop: scale 2 instead,
# said in one line.
start_editor --seed 2 --scale 3
[ "$(window_size)" = 1280x960 ] || fail "--scale 3 gave a $(window_size) window"
expect_window "$work/start.png" 1280x960 2 0 0
grep -qx 'zeb-editor: --scale 3 makes a window larger than the desktop (1600 x 1200); scale 2 is used' \
  "$work/err" || fail "--scale 3: $(cat "$work/err")"
kill -s TERM "$editor_pid"
finish_editor

# --fullscreen: the whole screen from the start.
start_editor --seed 2 --fullscreen
expect_window "$work/start.png" 1600x1200 2 160 120
kill -s TERM "$editor_pid"
finish_editor
echo "window scaling: ok"
