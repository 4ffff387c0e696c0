#!/usr/bin/env bash
# The editor in a web page end to end: builds the web page with emscripten,
# serves it on 127.0.0.1 and drives Debian's Chromium headless through
# Playwright (tests/web/web_page_test.mjs), comparing the canvas with the
# headless editor given as $1 for the same keys and seed, and opening the
# page with no network after a first visit; then drive C as the player's own
# folder (tests/web/drive_folder_test.mjs); and on touch screens
# (tests/web/touch_test.mjs). Installs Chromium, emscripten
# and the npm packages it needs.
set -euo pipefail
editor=$(realpath "$1")
src=$(cd "$2" && pwd)
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

missing=()
command -v chromium > /dev/null || missing+=(chromium)
command -v npm > /dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] || bash "$src/scripts/install-deps.sh" "${missing[@]}"

# The page is built beside the editor's own build, so that builds of several
# trees or variants do not share one.
web=$(dirname "$editor")/web
# The page's icons are drawn by the editor's build's zeb-icons where it has one.
icons=$(dirname "$editor")/tools/zeb-icons
[ -x "$icons" ] && export ZEB_ICONS=$icons
bash "$src/scripts/build-web.sh" "$web" > "$work/build.log" 2>&1 || {
  cat "$work/build.log" >&2
  fail "the web page did not build"
}

# The test and its npm packages, installed where the build is.
runner="$web/test"
mkdir -p "$runner"
cp "$src/tests/web/package.json" "$src/tests/web/package-lock.json" "$src/tests/web/"*.mjs "$runner/"
if ! cmp -s "$runner/package-lock.json" "$runner/node_modules/.installed-lock.json" 2> /dev/null; then
  (cd "$runner" && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci"
  cp "$runner/package-lock.json" "$runner/node_modules/.installed-lock.json"
fi

# The page is served from a copy of the folder the build leaves for a web
# host, which the test changes as a new build would.
site="$work/site"
cp -r "$web/site" "$site"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/zeb-editor.html')" \
    2> /dev/null && break
  sleep 0.1
done

# The README's pictures of the page, before the test changes the served files
# (ZEB_WEB_PICTURES=write: scripts/make-pictures.sh web writes them).
bash "$src/tests/docs/web_pictures.sh" "${ZEB_WEB_PICTURES:-check}" "$runner/screenshot.mjs" \
  "http://127.0.0.1:$port/zeb-editor.html" "$src"

# The page on touch screens: taps, on-screen keys and the device's keyboard.
mkdir "$work/touch-runs"
node "$runner/touch_test.mjs" "http://127.0.0.1:$port/zeb-editor.html" "$editor" "$work/touch-runs"
mkdir "$work/runs"
node "$runner/web_page_test.mjs" "http://127.0.0.1:$port/zeb-editor.html" "$editor" "$work/runs" \
  "$site"
# Drive C as the player's own folder (the File System Access API).
mkdir "$work/folder-runs"
node "$runner/drive_folder_test.mjs" "http://127.0.0.1:$port/zeb-editor.html" "$editor" \
  "$work/folder-runs"
