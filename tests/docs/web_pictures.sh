#!/usr/bin/env bash
# The pictures of the web page in docs/ (web-small.png, web-large.png), taken
# by tests/web/screenshot.mjs on a served page:
#
#   web_pictures.sh check|write SCREENSHOT_MJS URL SRC
#
# write puts them into SRC/docs/. check compares them with the committed
# ones: the same size, and the canvas's region of the picture pixel for pixel
# (decoded pixels; the page's own text and controls are left out, since
# Chromium's font rendering may change with its version, but a canvas moved
# by a change of the page's layout no longer matches).
set -euo pipefail
mode=$1
screenshot=$2
url=$3
src=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
remake="run bash scripts/make-pictures.sh web and commit docs/"
command -v convert > /dev/null || bash "$src/scripts/install-deps.sh" imagemagick

node "$screenshot" "$url" "$work"
if [ "$mode" = write ]; then
  for picture in "$work"/web-*.png; do
    convert "$picture" -strip -define png:compression-level=9 "$src/docs/$(basename "$picture")"
  done
  exit 0
fi

# region FILE X Y WIDTH HEIGHT: the decoded pixels of that region of FILE.
region() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | sha256sum
}
failures=0
while read -r file x y width height; do
  committed=$src/docs/$file
  if [ ! -f "$committed" ]; then
    echo "FAIL: docs/$file is missing: $remake" >&2
    failures=$((failures + 1))
  elif [ "$(identify -format '%wx%h' "$committed")" != "$(identify -format '%wx%h' "$work/$file")" ] ||
    [ "$(region "$committed" "$x" "$y" "$width" "$height")" != \
      "$(region "$work/$file" "$x" "$y" "$width" "$height")" ]; then
    echo "FAIL: docs/$file no longer shows what the page draws" \
      "(its canvas at $x,$y, $width x $height): $remake" >&2
    failures=$((failures + 1))
  fi
done < "$work/canvas.txt"
[ "$failures" -eq 0 ] || exit 1
echo "web page pictures in docs/: the canvas as the page draws it"
