#!/usr/bin/env bash
# The window's libraries are loaded only for a window: the headless editor
# loads no SDL, X11 or sound library (the dynamic loader's list of the files
# it opened says so), a window start opens zeb-window.so and SDL with it,
# and a program whose window part is missing says so in one line and ends as
# one without graphics (exit code 0, the graphics start-up's message).
set -euo pipefail
editor=$(realpath "$1")
src=$2
work=$(mktemp -d)
mkdir "$work/c"
export LSAN_OPTIONS="suppressions=$src/tests/e2e/lib/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$(dirname "$editor")/zeb-window.so" ] || { echo "SKIP: a build without the window part"; exit 77; }
window_libraries='lib(SDL2|X11|xcb|asound|pulse|wayland|Xext|drm|gbm)[^/]*\.so'

# The files the dynamic loader opened, one a line.
loaded() {  # loaded LOG
  sed -n 's/.*file=\([^ ]*\) \[0\];  needed by.*/\1/p; s/.*calling init: \(.*\)/\1/p' "$1" | sort -u
}

: > "$work/no.keys"
status=0
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/headless" "$editor" --headless --keys "$work/no.keys" \
  --drive-c "$work/c" --dump-screen "$work/screen.png" > /dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "the headless editor ended with $status"
[ -s "$work/screen.png" ] || fail "the headless editor dumped no screen"
cat "$work"/headless.* > "$work/headless.log"
loaded "$work/headless.log" | grep -q 'libpng' || fail "the loader's list is not what this test reads"
if loaded "$work/headless.log" | grep -E "$window_libraries|zeb-window"; then
  fail "the headless editor loaded the window's libraries (above)"
fi

# A window start without a display opens the part and SDL, which then finds
# no display.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LD_DEBUG=files LD_DEBUG_OUTPUT="$work/window" \
  "$editor" --drive-c "$work/c" > "$work/out" 2> "$work/err" < /dev/null || status=$?
[ "$status" -eq 0 ] || fail "a window start without a display ended with $status: $(cat "$work/err")"
cat "$work"/window.* > "$work/window.log"
loaded "$work/window.log" | grep -q 'zeb-window\.so' || fail "a window start did not open zeb-window.so"
loaded "$work/window.log" | grep -q 'libSDL2' || fail "a window start did not load SDL"

# Without its window part, the program says why and goes on without graphics.
cp "$editor" "$work/zeb-editor"
status=0
env -u DISPLAY "$work/zeb-editor" --drive-c "$work/c" > "$work/out" 2> "$work/err" < /dev/null ||
  status=$?
[ "$status" -eq 0 ] || fail "without its window part the program ended with $status"
grep -q "^zeb-editor: cannot load the window: .*zeb-window\.so is missing$" "$work/err" ||
  fail "without its window part the program said: $(cat "$work/err")"
[ "$(wc -l < "$work/err")" -eq 1 ] || fail "more than one line on standard error: $(cat "$work/err")"
[ "$(cat "$work/out")" = "Grafiktreiber nicht ok oder nicht gefunden..." ] ||
  fail "without its window part the program printed: $(cat "$work/out")"
echo "window part: ok"
