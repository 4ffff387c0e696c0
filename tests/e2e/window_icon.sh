#!/usr/bin/env bash
# The window's icon under Xvfb: the window offers the desktop (_NET_WM_ICON)
# the program's icon, pixel for pixel the 64 x 64 icon that zeb-icons draws
# for the desktop entry from the editor's field pictures.
#
#   window_icon.sh ZEB_EDITOR SOURCE_DIR ZEB_ICONS
set -euo pipefail
editor=$1
src=$2
icons=$3
work=$(mktemp -d)
# shellcheck source=lib/window.bash
source "$src/tests/e2e/lib/window.bash"
trap window_cleanup EXIT

start_xvfb 1024x768
start_editor --scale 1
"$icons" 64 "$work/expected.png"
python3 "$src/tests/e2e/lib/x11_window_icon.py" "$window" "$work/icon.ppm" ||
  fail "the window offers no icon"
[ "$(identify -format '%wx%h' "$work/icon.ppm")" = 64x64 ] ||
  fail "the window's icon is $(identify -format '%wx%h' "$work/icon.ppm"), not 64x64"
count=$(differing_pixels "$work/icon.ppm" "$work/expected.png")
[ "$count" = 0 ] || fail "the window's icon differs from zeb-icons' in $count pixels"
python3 "$src/tests/e2e/lib/x11_close_window.py" "$window"
finish_editor
[ "$rc" -eq 0 ] || fail "closing the window gave exit $rc"
echo "window icon: ok"
