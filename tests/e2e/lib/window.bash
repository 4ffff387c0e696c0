# Helpers for the tests and the benchmark that run the editor in a real
# window: an Xvfb server of their own, the editor started in it, keys typed
# with xdotool, screenshots compared with the headless screen dumps.
#
# Source after setting `editor` (the binary) and `work` (a scratch folder);
# call window_cleanup on exit.

window_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Only the libraries' own lifelong allocations are let through.
# The list of suppressions used would stand on standard error, which the
# tests read.
export LSAN_OPTIONS="suppressions=$window_lib/window_lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Seconds to wait for a window, a picture or an exit; the sanitizer build is slow.
window_timeout=30
xvfb_pid=""
wm_pid=""
editor_pid=""
window=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_xvfb WIDTHxHEIGHT: an X server on a display nobody else uses; exports DISPLAY.
start_xvfb() {
  local tool
  for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
  done
  : > "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i
  for i in $(seq $((window_timeout * 10))); do
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(tr -d '[:space:]' < "$work/display")"
      unset WAYLAND_DISPLAY SDL_VIDEODRIVER
      return
    fi
    kill -0 "$xvfb_pid" 2> /dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  fail "Xvfb gave no display"
}

# start_window_manager: openbox on the display, for what only a window manager
# does (full screen).
start_window_manager() {
  command -v openbox > /dev/null || fail "openbox is missing: run scripts/install-deps.sh"
  rm -f "$work/wm_ready"
  # openbox runs the --startup command once it manages the screen.
  openbox --sm-disable --startup "touch $work/wm_ready" > "$work/wm.log" 2>&1 &
  wm_pid=$!
  local i
  for i in $(seq $((window_timeout * 10))); do
    [ -e "$work/wm_ready" ] && return
    kill -0 "$wm_pid" 2> /dev/null || fail "openbox did not start: $(cat "$work/wm.log")"
    sleep 0.1
  done
  fail "openbox did not come up"
}

# start_editor [options...]: the editor in a window on drive $work/c, until it
# has presented its first frame and has the keyboard. Sets editor_pid and window.
start_editor() {
  # Emptied here, not only by the redirection: the background start may open
  # the files after the first look below, which must not see the last run's.
  : > "$work/out"
  : > "$work/err"
  mkdir -p "$work/c"
  ZEB_REPORT_FIRST_FRAME=1 "$editor" --drive-c "$work/c" "$@" > "$work/out" 2> "$work/err" < /dev/null &
  editor_pid=$!
  local i
  for i in $(seq $((window_timeout * 10))); do
    grep -q "first frame presented" "$work/err" && break
    kill -0 "$editor_pid" 2> /dev/null || fail "the editor ended at start: $(cat "$work/err")"
    sleep 0.1
  done
  grep -q "first frame presented" "$work/err" || fail "no frame presented: $(cat "$work/err")"
  window=$(xdotool search --pid "$editor_pid" --name "^ZEB Leveleditor - drive C: $work/c\$" | head -n 1)
  [ -n "$window" ] || fail "no window titled \"ZEB Leveleditor - drive C: $work/c\""
  xdotool windowfocus --sync "$window"
}

# finish_editor: waits for the editor to end; sets rc and out.
finish_editor() {
  local i
  for i in $(seq $((window_timeout * 10))); do
    kill -0 "$editor_pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$editor_pid" 2> /dev/null && fail "the editor did not end"
  set +e
  wait "$editor_pid"
  rc=$?
  set -e
  editor_pid=""
  out=$(cat "$work/out")
}

# window_size: "WIDTHxHEIGHT" of the editor's window.
window_size() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "${WIDTH}x${HEIGHT}"
}

# window_picture FILE CROP: the window's pixels in CROP (WxH+X+Y, window
# pixels), sampled down to 640 x 480 when larger.
window_picture() {
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -crop "$2" +repage -sample '640x480!' "$1"
}

# differing_pixels A B: how many pixels differ.
differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

# expect_picture EXPECTED CROP: waits until the window shows EXPECTED in CROP.
expect_picture() {
  local i count=""
  for i in $(seq $((window_timeout * 5))); do
    window_picture "$work/seen.png" "$2"
    count=$(differing_pixels "$work/seen.png" "$1")
    [ "$count" = 0 ] && return
    sleep 0.2
  done
  cp "$work/seen.png" "${TMPDIR:-/tmp}/zeb-window-seen.png"
  fail "window shows $count pixels unlike $(basename "$1") (seen: ${TMPDIR:-/tmp}/zeb-window-seen.png)"
}

# expect_window EXPECTED WxH SCALE X Y: waits until the whole window is black
# but for the 640 x 480 picture EXPECTED, scaled by SCALE with its top-left
# corner at window pixel (X, Y).
expect_window() {
  local i count=""
  convert -size "$2" xc:black \( "$1" -sample "$((100 * $3))%" \) -geometry "+$4+$5" -composite \
    "$work/expected_window.png"
  for i in $(seq $((window_timeout * 5))); do
    import -window "$window" "$work/seen.png"
    count=$(differing_pixels "$work/seen.png" "$work/expected_window.png")
    [ "$count" = 0 ] && return
    sleep 0.2
  done
  cp "$work/seen.png" "${TMPDIR:-/tmp}/zeb-window-seen.png"
  fail "window shows $count pixels unlike $(basename "$1") at $3 times in $2 (seen: ${TMPDIR:-/tmp}/zeb-window-seen.png)"
}

# headless KEYS [options...]: the same editor headless on drive $work/h;
# sets headless_rc.
headless() {
  printf '%s' "$1" > "$work/keys"
  shift
  mkdir -p "$work/h"
  set +e
  "$editor" --headless --keys "$work/keys" --drive-c "$work/h" "$@" > "$work/headless_out" 2>&1
  headless_rc=$?
  set -e
}

window_cleanup() {
  [ -n "$editor_pid" ] && kill -9 "$editor_pid" 2> /dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
