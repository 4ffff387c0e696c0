#!/usr/bin/env bash
# Builds the benchmarks as the editor ships (RelWithDebInfo) and runs them,
# then prints each figure beside the limit measured in the same run. Files
# go to $TMPDIR (default /tmp), so the file figures are those of its disk.
#
#   bash bench/run.sh [BUILD] [BENCHMARK OPTIONS...]
#
# BUILD defaults to build/bench; e.g. --benchmark_filter=Map runs the map
# file figures only.
set -euo pipefail
# The programs run here never write into the user's map history.
export ZEB_HISTORY=off
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/bench}
shift $(($# < 1 ? $# : 1))
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEB_BENCHMARKS=ON \
  -DZEB_TESTS=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" --target zeb_benchmarks zeb-editor
"$build/bench/zeb_benchmarks" --benchmark_out="$build/benchmarks.json" \
  --benchmark_out_format=json "$@"
python3 "$top/bench/ratios.py" "$build/benchmarks.json"
