#!/usr/bin/env bash
# The bell in the window: with a dummy audio device, with an audio driver that
# does not exist, and with whatever this machine has, a number that is no
# number rings the bell (BEL on standard output) and the editor goes on at
# once; once the beep has played no audio thread is left running.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
# shellcheck source=lib/window.bash
source "$src/tests/e2e/lib/window.bash"
trap window_cleanup EXIT

threads() { awk '/^Threads:/ { print $2 }' "/proc/$editor_pid/status"; }

start_xvfb 1280x1024
headless 'Fx<Enter>Fy<Enter>Fz<Enter>F5<Enter>' --seed 4 --dump-screen "$work/expected.png"

for driver in dummy zeb-no-such-driver default; do
  if [ "$driver" = default ]; then unset SDL_AUDIODRIVER; else export SDL_AUDIODRIVER=$driver; fi
  start_editor --seed 4
  idle_threads=$(threads)
  for letter in x y z; do
    xdotool type "F$letter"
    xdotool key Return
  done
  xdotool type F5
  xdotool key Return
  expect_picture "$work/expected.png" 1280x960+0+0
  for i in $(seq 100); do [ "$(threads)" -le "$idle_threads" ] && break; sleep 0.1; done
  [ "$(threads)" -le "$idle_threads" ] ||
    fail "$driver: $(threads) threads after the beep, $idle_threads before"
  xdotool key Escape
  xdotool type q
  xdotool key Return
  finish_editor
  [ "$rc" -eq 0 ] || fail "$driver: exit $rc"
  [ "$(tr -cd '\a' < "$work/out" | wc -c)" -eq 3 ] || fail "$driver: not three bells on standard output"
  # The audio library's own complaints about a missing sound device stay away.
  grep -v '^zeb-editor: first frame presented at ' "$work/err" > "$work/err_rest" || true
  [ ! -s "$work/err_rest" ] || fail "$driver: standard error: $(cat "$work/err_rest")"
done
echo "window bell: ok"
