#!/usr/bin/env bash
# Builds the fuzzers with clang under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time on its seed
# corpus (fuzz/corpus/NAME for NAME_fuzzer, read only) plus the corpus it grew
# in earlier runs in the build folder. Ends non-zero when a fuzzer finds a fault; the input
# that shows it is kept in BUILD/artifacts.
#
#   bash fuzz/run.sh [SECONDS] [BUILD] [FUZZER...]
#
# SECONDS per fuzzer (default 20), BUILD the build folder (default
# build/fuzz), FUZZER the names to run (default all of them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${2:-$top/build/fuzz}
# Absolute, because the editor fuzzer works inside its scratch folder and
# libFuzzer writes the grown corpus and the artifacts relative to that.
mkdir -p "$build"
build=$(cd "$build" && pwd)
shift $(($# < 2 ? $# : 2))
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(key_script_fuzzer map_file_fuzzer editor_fuzzer tiled_import_fuzzer)

(cd "$top" && cmake --preset fuzz -B "$build" > /dev/null)
cmake --build "$build" -j"$(nproc)" --target "${fuzzers[@]}"

# The longest input of each fuzzer: a map file a little over the largest
# one a save writes (13440 bytes), a Tiled map of 64 x 30 tiles in its
# longest layer format (a <tile> element a tile) with its tileset, and key
# sequences of a few thousand keys.
max_len() {
  case $1 in
    map_file_fuzzer) echo 16384 ;;
    tiled_import_fuzzer) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

status=0
for name in "${fuzzers[@]}"; do
  corpus="$build/corpus/$name"
  seeds="$top/fuzz/corpus/${name%_fuzzer}"
  mkdir -p "$corpus" "$build/artifacts" "$build/logs"
  log="$build/logs/$name.log"
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$name" -max_total_time="$seconds" -max_len="$(max_len "$name")" \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    "$corpus" "$seeds" > "$log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # The last status line: "#N DONE cov: C ft: F corp: K/SIZE ...".
  reached=$(grep -E '^#[0-9]+' "$log" | tail -1 |
    sed -E 's/.*cov: ([0-9]+).*corp: ([0-9]+).*/\1 edges covered, a corpus of \2/')
  if [ "$rc" -eq 0 ]; then
    echo "$name: ${runs:-?} executions in ${seconds} s, $reached inputs, no finding"
  else
    echo "$name: FINDING after ${runs:-?} executions (exit $rc); log $log" >&2
    grep -E 'ERROR|SUMMARY|fuzzer:|Test unit written' "$log" | head -20 >&2 || true
    status=1
  fi
done
exit $status
