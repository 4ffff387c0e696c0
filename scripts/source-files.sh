#!/usr/bin/env bash
# Lists the project's source files, relative to the top folder, each ended by
# a NUL byte: what the source tarball holds (scripts/source-tarball.sh), what
# the Debian package is built from (scripts/build-deb.sh) and what the format
# check reads (scripts/check-format.sh).
#
#   bash scripts/source-files.sh            every source file
#   bash scripts/source-files.sh GLOB...    those whose names match a GLOB
#
# In a git work tree, with git installed: the tracked files and the new ones
# that .gitignore does not leave out, less those deleted in the work tree.
# Anywhere else (an unpacked source tarball, a tree copied without .git, a
# machine without git): every file and link but those .gitignore names at
# the top (the build folders) and dist/, which is what a clone holds too;
# tests/fresh/run.sh compares the two lists.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

if [ "${ZEB_SOURCE_FILES_BY:-}" != find ] && command -v git > /dev/null &&
  git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"
    done
else
  # The patterns of .gitignore, as find reads them: /build*/ and /out/ at the
  # top, *.swp anywhere.
  find . -mindepth 1 \( -path ./.git -o -path './build*' -o -path ./out -o -path ./dist \) -prune \
    -o \( -type f -o -type l \) ! -name '*.swp' -printf '%P\0' | LC_ALL=C sort -z
fi | if [ $# -eq 0 ]; then
  cat
else
  while IFS= read -r -d '' file; do
    for glob in "$@"; do
      # shellcheck disable=SC2053
      if [[ ${file##*/} == $glob ]]; then
        printf '%s\0' "$file"
        break
      fi
    done
  done
fi
