#!/usr/bin/env bash
# The install of a build folder: `cmake --install BUILD --prefix STAGE` and
# `DESTDIR=STAGE cmake --install BUILD --prefix /usr` each give exactly the
# files of an install (the programs, the desktop entry, the metainfo, the
# icons, the man pages, the bash completions, and the Tiled extension where
# the source has it), all of them below the prefix. The desktop entry and the
# metainfo validate without a remark and fit together, the man pages render
# without warnings and cover the README and the help, each icon is the
# editor's own drawing of the icon scene, and the completions complete.
#   bash tests/packaging/install_tree.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: tests/packaging/install_tree.sh BUILD_DIR}" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=tests/packaging/lib.bash
source "$top/tests/packaging/lib.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The window part, in the library folder the build was configured with.
window_part=()
if [ -f "$build/zeb-window.so" ]; then
  libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
  window_part=("${libdir:-lib}/zeb-editor/zeb-window.so")
fi
cmake --install "$build" --prefix "$work/prefix" > /dev/null
check_file_list "$work/prefix" "" "${window_part[@]}"
DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr > /dev/null
[ "$(ls -A "$work/destdir")" = usr ] || fail "DESTDIR holds more than usr/: $(ls -A "$work/destdir")"
check_file_list "$work/destdir/usr" "" "${window_part[@]}"
echo "install: the files of an install, under --prefix and under DESTDIR"

check_desktop_files "$work/destdir" /usr
echo "install: desktop entry and metainfo valid and consistent"
check_man_pages "$work/prefix/share/man/man1" "$work/prefix/bin/zeb-editor" \
  "$work/prefix/bin/zebmap"
echo "install: man pages render without warnings and cover the README and the help"
check_icons "$work/prefix/share/icons/hicolor" "$work/prefix/bin/zebmap" "$build/tools/zeb-icons"
echo "install: the icons are the editor's drawing of the icon scene"
bash "$top/tests/packaging/completion.sh" "$work/prefix"
