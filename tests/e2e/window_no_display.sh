#!/usr/bin/env bash
# Without a display the window cannot open: the graphics start-up prints its
# message and the program ends with exit code 0, whether no display is named
# or the one named cannot be reached.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
mkdir "$work/c"  # the drive folder: one given with --drive-c must exist
# The list of suppressions used would stand on standard error, which is checked.
export LSAN_OPTIONS="suppressions=$src/tests/e2e/lib/window_lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
message="Grafiktreiber nicht ok oder nicht gefunden..."

expect_message() {  # NAME LINE env-args...: LINE is all standard error says
  local name=$1 line=$2
  shift 2
  set +e
  timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" \
    "$editor" --drive-c "$work/c" --dump-text "$work/text" > "$work/out" 2> "$work/err" < /dev/null
  local rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "$name: exit $rc, expected 0: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "$message" ] || fail "$name: standard output is \"$(cat "$work/out")\""
  [ "$(head -n 1 "$work/text")" = "$message" ] || fail "$name: the text screen does not show the message"
  [ "$(cat "$work/err")" = "zeb-editor: $line" ] || fail "$name: standard error is \"$(cat "$work/err")\""
}

expect_message "no DISPLAY, no WAYLAND_DISPLAY" "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"
# A display that nobody serves.
expect_message "unreachable DISPLAY" "no display: x11 not available" DISPLAY=:31999
expect_message "unreachable WAYLAND_DISPLAY" "no display: wayland not available" \
  WAYLAND_DISPLAY=zeb-no-such-display XDG_RUNTIME_DIR="$work"
# Without an absolute XDG_RUNTIME_DIR the Wayland library is not asked (it
# would add its own line); an absolute WAYLAND_DISPLAY needs none.
for runtime in "" relative; do
  expect_message "WAYLAND_DISPLAY, XDG_RUNTIME_DIR '$runtime'" \
    "no display: DISPLAY is not set, and WAYLAND_DISPLAY needs XDG_RUNTIME_DIR to be an absolute folder" \
    WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$runtime"
done
expect_message "absolute WAYLAND_DISPLAY" "no display: wayland not available" \
  -u XDG_RUNTIME_DIR WAYLAND_DISPLAY="$work/no-socket"
echo "window without display: ok"
