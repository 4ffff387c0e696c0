#!/usr/bin/env bash
# The editor's pictures in docs/ are what the editor draws today: draws them
# anew (make_pictures.sh) and compares each with the committed one by its
# decoded pixels, not its bytes, so another libpng or ImageMagick does not
# matter; every committed picture but the web page's must be among them. The
# README's farewell block is the text screen after the first level's quit.
set -euo pipefail
editor=$(realpath "$1")
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
remake="run bash scripts/make-pictures.sh and commit docs/"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
command -v convert > /dev/null || bash "$src/scripts/install-deps.sh" imagemagick

bash "$src/tests/docs/make_pictures.sh" "$editor" "$src" "$work/new"

# pixels FILE: the width, the height and the RGBA bytes of every pixel.
pixels() {
  identify -format '%w %h\n' "$1"
  convert "$1" -depth 8 rgba:- | sha256sum
}

made=$(cd "$work/new" && find . -type f | sed 's|^\./||' | sort)
for file in $made; do
  committed=$src/docs/$file
  if [ ! -f "$committed" ]; then
    fail "docs/$file is missing: $remake"
  elif [[ $file == *.png ]]; then
    [ "$(pixels "$committed")" = "$(pixels "$work/new/$file")" ] ||
      fail "docs/$file no longer matches what the editor draws: $remake"
  else
    cmp -s "$committed" "$work/new/$file" || fail "docs/$file is out of date: $remake"
  fi
done
# Pictures of the web page are made and compared by the web page's test.
for file in $(cd "$src/docs" && find . -name '*.png' ! -name 'web-*' | sed 's|^\./||' | sort); do
  grep -qx "$file" <<< "$made" ||
    fail "docs/$file is made by no script: remove it, or make it in tests/docs/make_pictures.sh"
done

# The README shows the farewell as an indented block.
python3 - "$src/README.md" "$work/new/first-level/farewell.txt" <<'PY' || farewell=stale
import re
import sys
readme = open(sys.argv[1], encoding="utf-8").read()
farewell = open(sys.argv[2], encoding="utf-8").read().rstrip("\n").split("\n")
block = re.search(r"((?:^(?:    .*)?\n)*^    Danke für.*\n(?:^(?:    .*)?\n)*)", readme, re.M)
lines = [line[4:] for line in block.group(1).split("\n")] if block else []
while lines and not lines[0]:
    lines.pop(0)
while lines and not lines[-1]:
    lines.pop()
farewell = farewell[next(i for i, line in enumerate(farewell) if line):]
sys.exit(0 if lines == farewell else 1)
PY
[ "${farewell:-}" != stale ] ||
  fail "the README's farewell block is not the text screen after the first level's quit:" \
    "copy docs/first-level/farewell.txt into it (after bash scripts/make-pictures.sh)"

[ "$failures" -eq 0 ] || exit 1
echo "pictures in docs/: $(wc -w <<< "$made") files as the editor draws them"
