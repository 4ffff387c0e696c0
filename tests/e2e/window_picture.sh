#!/usr/bin/env bash
# The editor in a real window under Xvfb: keys typed with xdotool reach it as
# the DOS codes (cursor keys, F and a number with Enter, letters through text
# input, Ctrl+M as Enter, Alt+letter as 0 and its scan code), the window shows
# exactly what the headless editor draws for the same keys and seed, the bell
# neither hangs nor stops anything, and after Q the window shows the exit
# screen in text mode with its name blinking.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
# shellcheck source=lib/window.bash
source "$src/tests/e2e/lib/window.bash"
trap window_cleanup EXIT

start_xvfb 1280x1024
start_editor --seed 7

# At 1280 x 1024 the largest whole factor that fits is 2.
[ "$(window_size)" = 1280x960 ] || fail "window is $(window_size), expected 1280x960"

# Keys until the F dialogue waits with "1" and Alt+D (0 and 32, a blank) typed.
xdotool key Right Right Down
xdotool type F12
xdotool key Return
xdotool type ' '
xdotool type Fx
xdotool key Return
xdotool type F13
xdotool key Return
xdotool type M
xdotool key Down
xdotool type ' F4'
xdotool key ctrl+m
xdotool type F1
xdotool key alt+d
keys='<Right><Right><Down>F12<Enter> Fx<Enter>F13<Enter>M<Down> F4<Enter>F1<Alt-D>'
headless "$keys" --seed 7 --dump-screen "$work/expected.png"
[ "$headless_rc" -eq 3 ] || fail "headless run gave exit $headless_rc"
expect_picture "$work/expected.png" 1280x960+0+0

# Enter ends the dialogue; Esc and Q quit to the exit screen.
xdotool key Return Escape
xdotool type q
headless "$keys<Enter><Esc>q<Enter>" --seed 7 --dump-text "$work/exit.txt"
[ "$headless_rc" -eq 0 ] || fail "headless quit gave exit $headless_rc"
phases=""
for i in $(seq 40); do
  window_picture "$work/text.png" 1280x960+0+0 > /dev/null
  convert "$work/shot.png" -depth 8 "ppm:$work/text_$i.ppm"
  phase=$(python3 "$src/tests/e2e/lib/text_window.py" "$src" "$work/exit.txt" "$work/text_$i.ppm") ||
    fail "exit screen in the window is wrong"
  case " $phases " in *" $phase "*) ;; *) phases="$phases $phase" ;; esac
  [ "$(echo $phases | wc -w)" -eq 2 ] && break
  sleep 0.15
done
[ "$(echo $phases | wc -w)" -eq 2 ] || fail "the name on the exit screen does not blink (seen:$phases)"

# Enter ends the program: exit 0, the same console output and autosave as headless.
xdotool key Return
finish_editor
[ "$rc" -eq 0 ] || fail "exit $rc after the exit screen: $(cat "$work/err")"
cmp -s "$work/out" "$work/headless_out" || fail "console output differs from the headless run"
grep -q $'\a' "$work/out" || fail "no bell on standard output"
cmp -s "$work/c/zeb/zeb/eigene/auto.map" "$work/h/zeb/zeb/eigene/auto.map" ||
  fail "auto.map differs from the headless run"
echo "window picture: ok"
