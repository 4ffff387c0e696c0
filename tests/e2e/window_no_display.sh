#!/usr/bin/env bash
# Without a display the window cannot open: the graphics start-up prints its
# message and the program ends with exit code 0, whether no display is named
# or the one named cannot be reached.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
mkdir "$work/c"  # the drive folder: one given with --drive-c must exist
export LSAN_OPTIONS="suppressions=$src/tests/e2e/lib/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
message="Grafiktreiber nicht ok oder nicht gefunden..."

expect_message() {  # NAME env-args...
  local name=$1
  shift
  set +e
  timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" \
    "$editor" --drive-c "$work/c" --dump-text "$work/text" > "$work/out" 2> "$work/err" < /dev/null
  local rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "$name: exit $rc, expected 0: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "$message" ] || fail "$name: standard output is \"$(cat "$work/out")\""
  [ "$(head -n 1 "$work/text")" = "$message" ] || fail "$name: the text screen does not show the message"
}

expect_message "no DISPLAY, no WAYLAND_DISPLAY"
# A display that nobody serves.
expect_message "unreachable DISPLAY" DISPLAY=:31999
expect_message "unreachable WAYLAND_DISPLAY" WAYLAND_DISPLAY=zeb-no-such-display XDG_RUNTIME_DIR="$work"
echo "window without display: ok"
