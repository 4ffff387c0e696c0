#!/usr/bin/env bash
# Builds the editor and starts it in a window; arguments go to the editor.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh build
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEB_TESTS=OFF >/dev/null
cmake --build build/run -j"$(nproc)" --target zeb-editor
exec build/run/zeb-editor "$@"
