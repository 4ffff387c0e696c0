#!/usr/bin/env bash
# Builds the editor's web page with Debian's emscripten: zeb-editor.html with
# its .js, .wasm and page files, into build-web/ or the folder given.
# Installs emscripten (and nodejs, which it runs on) when missing.
#   bash scripts/build-web.sh [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build-web}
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
(cd "$top" && emcmake cmake --preset web -B "$out" > /dev/null)
cmake --build "$out" -j"$(nproc)"
echo "built $out/zeb-editor.html"
