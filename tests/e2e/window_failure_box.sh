#!/usr/bin/env bash
# Start-up failures in a message box under Xvfb: started from the desktop
# entry (--from-desktop) with standard error going to no terminal, a refused
# drive folder opens a box titled "ZEB Leveleditor" with the error line, the
# program waits until Enter closes it and then ends with the failure's exit
# code, the same line on standard error. Without --from-desktop, with
# --headless or with standard error on a terminal no box opens and nothing
# waits; without a display the box cannot open and the graphics failure
# ends the program as always.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
# shellcheck source=lib/window.bash
source "$src/tests/e2e/lib/window.bash"
trap window_cleanup EXIT
start_xvfb 1024x768
missing=$work/missing
line="zeb-editor: drive C folder $missing (--drive-c) does not exist"

# The box, its text, Enter, then exit code 2.
export ZEB_REPORT_MESSAGE_BOX=$work/box
"$editor" --from-desktop --drive-c "$missing" > "$work/out" 2> "$work/err" < /dev/null &
editor_pid=$!
box=""
for _ in $(seq $((window_timeout * 10))); do
  box=$(python3 "$src/tests/e2e/lib/x11_window_named.py" "ZEB Leveleditor" | head -n 1) || true
  [ -n "$box" ] && break
  kill -0 "$editor_pid" 2> /dev/null || fail "the editor ended without a box: $(cat "$work/err")"
  sleep 0.1
done
[ -n "$box" ] || fail "no message box titled \"ZEB Leveleditor\""
[ "$(cat "$work/box")" = "$line" ] || fail "the box says '$(cat "$work/box")'"
sleep 0.5
kill -0 "$editor_pid" 2> /dev/null || fail "the editor did not wait for the box"
xdotool windowfocus --sync "$box" 2> /dev/null || true
xdotool key --window "$box" Return
finish_editor
[ "$rc" -eq 2 ] || fail "after the box: exit $rc, expected 2"
[ "$(cat "$work/err")" = "$line" ] || fail "standard error: $(cat "$work/err")"

# no_box CASE COMMAND...: ends at once with exit 2 and shows no box.
no_box() {
  local name=$1
  shift
  rm -f "$work/box"
  set +e
  timeout 20 "$@" > "$work/out" 2> "$work/err" < /dev/null
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "$name: exit $rc, expected 2: $(cat "$work/err")"
  [ ! -e "$work/box" ] || fail "$name: a box was shown: $(cat "$work/box")"
}
no_box "without --from-desktop" "$editor" --drive-c "$missing"
no_box "--headless" "$editor" --from-desktop --headless --drive-c "$missing"
# A machine without pseudo-terminals (a bare chroot) cannot run this case.
skipped=0
if script -qec true /dev/null > /dev/null 2>&1 < /dev/null; then
  no_box "a terminal" script -qec "'$editor' --from-desktop --drive-c '$missing'" /dev/null
else
  echo "skipped: from a terminal (no pseudo-terminal can be made here)"
  skipped=1
fi

# No display: the box cannot open; the graphics failure ends as ever.
mkdir -p "$work/c"
rm -f "$work/box"
set +e
timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$editor" --from-desktop --drive-c "$work/c" \
  > "$work/out" 2> "$work/err" < /dev/null
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "no display: exit $rc: $(cat "$work/err")"
[ "$(cat "$work/out")" = "Grafiktreiber nicht ok oder nicht gefunden..." ] ||
  fail "no display: standard output $(cat "$work/out")"
[ "$(cat "$work/box")" = "$(cat "$work/err")" ] ||
  fail "no display: the box was to say '$(cat "$work/err")', not '$(cat "$work/box")'"
echo "failures in a message box: ok"
[ "$skipped" -eq 0 ] || exit 77
