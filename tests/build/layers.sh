#!/usr/bin/env bash
# The include check (cmake/check_layers.cmake) on the source tree passes, and
# on a small tree of its own fails for each kind of fault: an include of a
# folder above, a system header of another folder, a folder not in the list.
#   tests/build/layers.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
check="$source_dir/cmake/check_layers.cmake"
cmake -DSOURCE_DIR="$source_dir" -P "$check"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/cmake" "$tree/low" "$tree/high"
printf 'low\nhigh low\n<SDL high\n' > "$tree/cmake/layers.txt"
printf '#include "low/a.h"\n#include <SDL.h>\n#include <vector>\n' > "$tree/high/b.cpp"
printf '#include "low/c.h"\n' > "$tree/low/a.h"
cmake -DSOURCE_DIR="$tree" -P "$check"  # allowed: downward, own folder, its system header

expect_refused() {
  local what=$1 file=$2 text=$3 line=$4
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$text" > "$tree/$file"
  if out=$(cmake -DSOURCE_DIR="$tree" -P "$check" 2>&1); then
    echo "FAIL: $what passed the check"; exit 1
  fi
  grep -qF "$line" <<< "$out" || { echo "FAIL: $what: no line '$line' in:"; echo "$out"; exit 1; }
  rm "$tree/$file"
  echo "ok: $what"
}
expect_refused "an include of a folder above" low/up.cpp '#include "high/b.h"' \
  "low/up.cpp: includes high/b.h, which low/ may not"
expect_refused "another folder's system header" low/sdl.cpp '#include <SDL_video.h>' \
  "low/sdl.cpp: includes <SDL_video.h>, which only high may"
expect_refused "a folder not in the list" other/x.cpp '#include "low/a.h"' \
  "other/x.cpp: its folder other/ is not in cmake/layers.txt"
