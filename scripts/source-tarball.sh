#!/usr/bin/env bash
# Writes the source tarball OUT_DIR/zeb-editor-VERSION.tar.gz (default dist/):
# the source's files (scripts/source-files.sh: a tag's files, or in a work
# tree its files as they stand) in one folder zeb-editor-VERSION/, VERSION
# among them, so that it builds and tests without git. The same files give
# the same bytes: names sorted, owner root, every date the newest release's
# in CHANGELOG.md. Prints the tarball's path.
#   bash scripts/source-tarball.sh [OUT_DIR]
# Exit codes: 0 written, 1 CHANGELOG.md names no release date.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/dist}
version=$(head -n 1 "$top/VERSION")
name=zeb-editor-$version
date=$(sed -n 's/^## \[[^]]*\] - \([0-9-]*\)$/\1/p' "$top/CHANGELOG.md" | head -n 1)
[ -n "$date" ] || {
  echo "source-tarball: CHANGELOG.md names no released version with its date" >&2
  exit 1
}
mkdir -p "$out"
out=$(cd "$out" && pwd)
bash "$top/scripts/source-files.sh" |
  tar -C "$top" --null -T - --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="$date 00:00:00Z" --mode='u+rw,go+r,go-w' --transform="s|^|$name/|SH" -cf - |
  gzip -9 -n > "$out/$name.tar.gz.part"
mv "$out/$name.tar.gz.part" "$out/$name.tar.gz"
echo "$out/$name.tar.gz"
