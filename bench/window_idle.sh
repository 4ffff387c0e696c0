#!/usr/bin/env bash
# What the editor costs in a real window while it waits for a key: starts it
# under Xvfb (1280 x 1024, no window manager), and prints the window's size
# and scale, the time from start to the first presented frame (median of five
# starts), the CPU time and the wake-ups of all its threads over 10 s of
# waiting in the editor and 10 s on the exit screen with its blinking name,
# the CPU time a key press costs, and its resident memory.
#
#   bench/window_idle.sh [EDITOR_BINARY]     (default: build/release/zeb-editor)
#
# SDL's environment variables pass through, e.g. SDL_RENDER_DRIVER=opengl.
set -euo pipefail
# The programs run here never write into the user's map history.
export ZEB_HISTORY=off
top=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-$top/build/release/zeb-editor}
[ -x "$editor" ] || {
  echo "window_idle: no editor at $editor; build it or name it" >&2
  exit 2
}
work=$(mktemp -d)
# shellcheck source=../tests/e2e/lib/window.bash
source "$top/tests/e2e/lib/window.bash"
trap window_cleanup EXIT
idle_seconds=10
starts=5

# Nanoseconds on a CPU and voluntary context switches, summed over the threads.
cpu_nanoseconds() { cat /proc/"$editor_pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'; }
wakeups() {
  cat /proc/"$editor_pid"/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { printf "%d\n", s }'
}
status_kib() { awk -v key="$1:" '$1 == key { print $2 }' /proc/"$editor_pid"/status; }

start_xvfb 1280x1024

start_times=()
for run in $(seq "$starts"); do
  before=$(date +%s.%N)
  start_editor --seed 1
  presented=$(sed -n 's/.*first frame presented at \([0-9.]*\).*/\1/p' "$work/err")
  start_times+=("$(awk -v a="$before" -v b="$presented" 'BEGIN { printf "%.3f", b - a }')")
  [ "$run" -eq "$starts" ] && break
  kill -s TERM "$editor_pid"
  finish_editor
done
median_start=$(printf '%s\n' "${start_times[@]}" | sort -g | sed -n "$(((starts + 1) / 2))p")

size=$(window_size)
cpu_before=$(cpu_nanoseconds)
wakeups_before=$(wakeups)
sleep "$idle_seconds"
idle_cpu=$(($(cpu_nanoseconds) - cpu_before))
idle_wakeups=$(($(wakeups) - wakeups_before))
rss=$(status_kib VmRSS)
peak=$(status_kib VmHWM)
threads=$(status_kib Threads)

# Key presses: each is read, drawn and presented (cursor right, then left).
cpu_before=$(cpu_nanoseconds)
for i in $(seq 50); do xdotool key --delay 1 Right Left Right Left; done
sleep 2
key_cpu=$(($(cpu_nanoseconds) - cpu_before))

# The exit screen, where the blinking name needs a timer.
xdotool key Escape
xdotool type q
for i in $(seq 100); do grep -q Danke "$work/out" && break; sleep 0.1; done
sleep 1
cpu_before=$(cpu_nanoseconds)
wakeups_before=$(wakeups)
sleep "$idle_seconds"
text_cpu=$(($(cpu_nanoseconds) - cpu_before))
text_wakeups=$(($(wakeups) - wakeups_before))
kill -s TERM "$editor_pid"
finish_editor

printf 'window: %s (scale %d) on a 1280x1024 screen\n' "$size" "$((${size%x*} / 640))"
echo "start to first frame: $median_start s (median of $starts: ${start_times[*]})"
awk -v s="$idle_seconds" -v ns="$idle_cpu" -v w="$idle_wakeups" \
  'BEGIN { printf "idle %d s: %.6f CPU seconds, %d wake-ups\n", s, ns / 1e9, w }'
awk -v ns="$key_cpu" 'BEGIN { printf "per key press (200 typed): %.2f ms CPU\n", ns / 1e6 / 200 }'
awk -v s="$idle_seconds" -v ns="$text_cpu" -v w="$text_wakeups" \
  'BEGIN { printf "idle %d s on the exit screen (blinking): %.6f CPU seconds, %d wake-ups\n", s, ns / 1e9, w }'
awk -v rss="$rss" -v peak="$peak" -v t="$threads" \
  'BEGIN { printf "resident memory: %.1f MiB (peak %.1f MiB), %d threads\n", rss / 1024, peak / 1024, t }'
