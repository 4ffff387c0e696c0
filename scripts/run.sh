#!/usr/bin/env bash
# Builds the editor and starts it in a window; arguments go to the editor.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target zeb-editor
exec build/release/zeb-editor "$@"
