#!/usr/bin/env bash
# The headless-only build (ZEB_WINDOW_HOST=OFF) needs neither SDL nor X11:
# it is configured with pkg-config seeing every package but SDL's, Xlib's and
# ALSA's, so that any use of them would fail, and afterwards no compiled file may have included
# a header of SDL or Xlib (the compiler's dependency files list every header
# it read) and no program may link them. Then the programs must work: a key
# script through the headless host, the window's place taken by the graphics
# start-up's failure message (exit 0), and zebmap. Built with clang, which the
# other builds of the test command (g++) leave to the fuzzers otherwise.
#   bash tests/build/no_window.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: tests/build/no_window.sh BUILD_DIR}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

visible=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$visible" "$work"' EXIT
IFS=: read -r -a pc_folders <<< "$(pkg-config --variable pc_path pkg-config)"
for folder in "${pc_folders[@]}"; do
  for pc in "$folder"/*.pc; do
    [ -e "$pc" ] || continue
    case $(basename "$pc") in sdl2.pc | x11.pc | x11-*.pc | alsa.pc) continue ;; esac
    [ -e "$visible/$(basename "$pc")" ] || ln -s "$pc" "$visible/"
  done
done
(cd "$top" && PKG_CONFIG_LIBDIR="$visible" PKG_CONFIG_PATH="" \
  cmake --preset no-window -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZEB_TESTS=OFF \
  -DZEB_WERROR=ON > /dev/null)
cmake --build "$build" -j"$(nproc)" --target zeb-editor zebmap

# Every header each object file was compiled from.
headers=$(find "$build" -name '*.o.d' -exec cat {} +)
[ -n "$headers" ] || fail "the build left no dependency files to check"
if grep -E '(^|[ /])(SDL2/|X11/)' <<< "$headers" > "$work/found"; then
  head -5 "$work/found" >&2
  fail "the headless-only build read SDL or X11 headers"
fi
for program in zeb-editor zebmap; do
  if ldd "$build/$program" | grep -E 'libSDL2|libX11'; then
    fail "$program links SDL or X11"
  fi
done

drive="$work/drive"
mkdir "$drive"
printf ' <Esc>q<Enter>' > "$work/keys"
"$build/zeb-editor" --drive-c "$drive" --headless --keys "$work/keys" > "$work/out" ||
  fail "the headless editor ended with $?"
[ -f "$drive/zeb/zeb/eigene/auto.map" ] || fail "no autosave"
[ "$(head -c 4 "$drive/zeb/zeb/eigene/auto.map")" = "0 0 " ] || fail "autosave not a map"

set +e
"$build/zeb-editor" --drive-c "$drive" < /dev/null > "$work/window" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || fail "without a window host the editor ended with $status, not 0"
grep -qx 'Grafiktreiber nicht ok oder nicht gefunden...' "$work/window" ||
  fail "without a window host: $(cat "$work/window")"

set +e
"$build/zebmap" check "$drive/zeb/zeb/eigene/auto.map" > "$work/check" 2>&1
status=$?
set -e
# The autosave of an empty map has no GO field: one finding.
[ "$status" -eq 1 ] || fail "zebmap check ended with $status: $(cat "$work/check")"
grep -q 'no GO field' "$work/check" || fail "zebmap check: $(cat "$work/check")"
echo "headless-only build: no SDL or X11, editor and zebmap work"
