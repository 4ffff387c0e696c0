#!/usr/bin/env bash
# The display goes away under a changed map (the X server ends, as when a
# remote desktop connection or a nested display drops): the editor writes auto.map as a closed
# window does, says so in one line, and ends at once with exit code 5,
# without spinning on the dead connection.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
# shellcheck source=lib/window.bash
source "$src/tests/e2e/lib/window.bash"
trap window_cleanup EXIT

start_xvfb 1024x768
headless 'F7<Enter><Space><Right>F2<Enter><Space><Esc>q<Enter>' --seed 3
expected="$work/h/zeb/zeb/eigene/auto.map"
display=$DISPLAY

start_editor --seed 3 --scale 1
xdotool type F7
xdotool key Return space Right
xdotool type F2
xdotool key Return space
# The editor has drawn the second field when the status line shows type 2.
headless 'F7<Enter><Space><Right>F2<Enter><Space>' --seed 3 --dump-screen "$work/placed.png"
expect_window "$work/placed.png" 640x480 1 0 0

cpu() { awk '{ print $14 + $15 }' "/proc/$editor_pid/stat" 2> /dev/null || true; }
kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2> /dev/null || true
xvfb_pid=""
ticks=""
for i in $(seq 50); do
  kill -0 "$editor_pid" 2> /dev/null || break
  ticks=$(cpu)
  sleep 0.1
done
kill -0 "$editor_pid" 2> /dev/null && fail "the editor is still running 5 s after its display went"
# Clock ticks (1/100 s) of the whole run: start-up, a few keys and the end.
[ -z "$ticks" ] || [ "$ticks" -lt 200 ] || fail "the editor spent $ticks ticks of CPU"
finish_editor
[ "$rc" -eq 5 ] || fail "exit $rc after the display went, not 5: $(cat "$work/err")"
grep -qx "zeb-editor: lost the display $display; the map goes to auto.map" "$work/err" ||
  fail "standard error: $(cat "$work/err")"
cmp -s "$work/c/zeb/zeb/eigene/auto.map" "$expected" || fail "auto.map does not hold the fields"
echo "window display lost: ok"
