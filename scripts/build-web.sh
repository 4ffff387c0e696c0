#!/usr/bin/env bash
# Builds the editor's web page with Debian's emscripten: zeb-editor.html with
# its .js, .wasm and page files, into build-web/ or the folder given, and in
# OUT_DIR/site exactly the files a web host needs (zipped beside it,
# OUT_DIR/zeb-editor-web.zip). The page's icons are drawn by the native
# tools/zeb-icons: $ZEB_ICONS when it names one, else it is built in
# OUT_DIR/native. Installs emscripten (and nodejs, which it runs on) when
# missing.
#   bash scripts/build-web.sh [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build-web}")
missing=()
command -v emcmake > /dev/null || missing+=(emscripten)
command -v node > /dev/null || missing+=(nodejs)
[ ${#missing[@]} -eq 0 ] || bash "$top/scripts/install-deps.sh" "${missing[@]}"
# Debian's emscripten finds its JavaScript optimizer's modules here.
export NODE_PATH=/usr/share/nodejs
# A build folder configured from another source folder (an older layout of
# the project) starts afresh.
if [ -f "$out/CMakeCache.txt" ] &&
  ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$top" "$out/CMakeCache.txt"; then
  rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi
icons=${ZEB_ICONS:-}
if [ -z "$icons" ]; then
  bash "$top/scripts/install-deps.sh" build
  cmake -S "$top" -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DZEB_TESTS=OFF \
    -DZEB_WINDOW_HOST=OFF -DZEB_MAN_PAGES=OFF > /dev/null
  cmake --build "$out/native" -j"$(nproc)" --target zeb-icons
  icons=$out/native/tools/zeb-icons
fi
icons=$(realpath "$icons")
(cd "$top" && emcmake cmake --preset web -B "$out" -DZEB_ICONS="$icons" > /dev/null)
cmake --build "$out" -j"$(nproc)"
rm -f "$out/zeb-editor-web.zip"
(cd "$out/site" && python3 -m zipfile -c "$out/zeb-editor-web.zip" *)
echo "built $out/site/zeb-editor.html (and $out/zeb-editor-web.zip)"
