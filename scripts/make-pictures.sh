#!/usr/bin/env bash
# Draws every picture of the README and docs/ anew, after a change to what
# the editor or the web page draws; commit what it changes in docs/.
#
#   bash scripts/make-pictures.sh [all|editor|web] [BUILD_DIR]
#
# editor: the headless editor's pictures from the key scripts of
# tests/docs/keys/ (tests/docs/make_pictures.sh); web: the web page in
# Chromium at two window sizes, taken by tests/web/screenshot.mjs inside the
# web page's test (tests/e2e/web_page.sh), which also builds the page. The
# editor is built in BUILD_DIR (default build/release, the test command's
# plain build). The test command fails while a committed picture differs.
set -euo pipefail
# The editor drawing the pictures never writes into the user's map history.
export ZEB_HISTORY=off
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
what=${1:-all}
build=${2:-build/release}
case "$what" in
  all | editor | web) ;;
  *)
    echo "usage: bash scripts/make-pictures.sh [all|editor|web] [BUILD_DIR]" >&2
    exit 2
    ;;
esac
bash scripts/install-deps.sh build
bash scripts/install-deps.sh imagemagick
[ -f "$build/CMakeCache.txt" ] || cmake --preset release -B "$build" > /dev/null
cmake --build "$build" -j"$(nproc)" --target zeb-editor

if [ "$what" != web ]; then
  fresh=$(mktemp -d)
  trap 'rm -rf "$fresh"' EXIT
  bash tests/docs/make_pictures.sh "$build/zeb-editor" "$top" "$fresh"
  rm -rf docs/first-level docs/fields
  cp -r "$fresh"/. docs/
  echo "editor pictures written to docs/"
fi
if [ "$what" != editor ]; then
  ZEB_WEB_PICTURES="write" bash tests/e2e/web_page.sh "$build/zeb-editor" "$top"
  echo "web page pictures written to docs/"
fi
