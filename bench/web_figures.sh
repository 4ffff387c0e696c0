#!/usr/bin/env bash
# The web page's figures in headless Chromium beside the window's, measured
# in one run: the bytes a cold load transfers from a server that compresses
# (brotli, and gzip alone), the time from start to the first frame that
# shows the editor's screen, and the time from a key press (Right, then
# Left, ...: the cursor moves at once) to the first frame that shows it,
# in the page and in the editor's window under Xvfb (1280 x 1024, scale 2);
# the warm start (files kept by the service worker; no network) and a page
# that only draws one picture, each as a ratio to the same run's cold start
# (the median of the runs' ratios, lowest to highest, beside the bound the
# page is held to), and the time to the editor's first wait for a key (the
# drive read). Prints a Markdown table, its first line with the machine's
# load average as the figures begin and end, and writes the figures as JSON
# beside the page, WEB_BUILD/web_figures.json (and the table as
# web_figures.md).
#
#   bash bench/web_figures.sh [NATIVE_EDITOR] [WEB_BUILD]
#
# NATIVE_EDITOR defaults to build/release/zeb-editor and is built there when
# missing; WEB_BUILD (default build-web) is built with scripts/build-web.sh.
# ZEB_FIGURE_RUNS cold loads and window starts (default 5), each load with
# ZEB_FIGURE_PRESSES key presses (default 10), as many in the window in all.
# Installs Chromium, npm and the X tools when missing, and playwright-core
# (tests/web/package.json) beside the page.
set -euo pipefail
# The programs run here never write into the user's map history.
export ZEB_HISTORY=off
top=$(cd "$(dirname "$0")/.." && pwd)
editor=$(realpath -m "${1:-$top/build/release/zeb-editor}")
web=$(realpath -m "${2:-$top/build-web}")
runs=${ZEB_FIGURE_RUNS:-5}
presses=${ZEB_FIGURE_PRESSES:-10}
work=$(mktemp -d)
servers=()
stop_servers() {
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2> /dev/null || true; done
}
# shellcheck source=../tests/e2e/lib/window.bash
source "$top/tests/e2e/lib/window.bash"
trap 'stop_servers; window_cleanup' EXIT

missing=()
command -v chromium > /dev/null || missing+=(chromium)
command -v npm > /dev/null || missing+=(npm)
command -v Xvfb > /dev/null || missing+=(xvfb)
command -v xdotool > /dev/null || missing+=(xdotool)
command -v import > /dev/null || missing+=(imagemagick)
[ ${#missing[@]} -eq 0 ] || bash "$top/scripts/install-deps.sh" "${missing[@]}"

if [ ! -x "$editor" ]; then
  build=$(dirname "$editor")
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEB_TESTS=OFF > /dev/null
  cmake --build "$build" -j"$(nproc)" --target zeb-editor
fi
[ -x "$editor" ] || {
  echo "web_figures: no editor at $editor after building" >&2
  exit 2
}
icons=$(dirname "$editor")/tools/zeb-icons
[ -x "$icons" ] && export ZEB_ICONS=$icons
bash "$top/scripts/build-web.sh" "$web" > "$work/build.log" 2>&1 || {
  cat "$work/build.log" >&2
  echo "web_figures: the web page did not build" >&2
  exit 1
}

# The figures' script and its npm packages, installed beside the page.
runner="$web/bench"
mkdir -p "$runner"
cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" \
  "$top/bench/web_figures.mjs" "$top/bench/web_server.mjs" "$runner/"
if ! cmp -s "$runner/package-lock.json" "$runner/node_modules/.installed-lock.json" 2> /dev/null; then
  (cd "$runner" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$runner/package-lock.json" "$runner/node_modules/.installed-lock.json"
fi

# The window: start to first frame, then the key presses.
start_xvfb 1280x1024
starts=()
for run in $(seq "$runs"); do
  before=$(date +%s.%N)
  start_editor --seed 1
  presented=$(sed -n 's/.*first frame presented at \([0-9.]*\).*/\1/p' "$work/err")
  starts+=("$(awk -v a="$before" -v b="$presented" 'BEGIN { printf "%.6f", b - a }')")
  [ "$run" -eq "$runs" ] && break
  kill -s TERM "$editor_pid"
  finish_editor
done
python3 "$top/bench/window_key_time.py" "$window" "$((runs * presses))" "$work/native.json"
kill -s TERM "$editor_pid"
finish_editor

# The page's files as the build leaves them for a web host, and the page
# that only draws one picture, served twice: brotli (or gzip, as the
# browser chooses), and gzip alone.
site="$work/site"
cp -r "$web/site" "$site"
cp "$top/bench/one_picture.html" "$site/"
serve() {
  : > "$work/$1.log"
  node "$runner/web_server.mjs" "$site" "$work/$1.log" "$2" > "$work/$1.port" &
  servers+=("$!")
  for _ in $(seq 100); do
    [ -s "$work/$1.port" ] && return
    sleep 0.1
  done
  echo "web_figures: the web server did not start" >&2
  exit 1
}
serve br br,gzip
serve gzip gzip
page="zeb-editor.html"
node "$runner/web_figures.mjs" "http://127.0.0.1:$(cat "$work/br.port")/$page" \
  "http://127.0.0.1:$(cat "$work/gzip.port")/$page" "$work/br.log" "$work/native.json" \
  "$(IFS=,; echo "${starts[*]}")" "$runs" "$presses" "$web/web_figures.json" |
  tee "$web/web_figures.md"
echo
echo "figures written to $web/web_figures.json"
