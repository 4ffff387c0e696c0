#!/usr/bin/env bash
# Builds the project twice, plainly and under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test of both builds: the unit
# tests, the key scripts through the real binary and the real-window tests.
# Then builds the fuzzers with clang and runs each for a bounded time
# (ZEB_FUZZ_SECONDS, default 20; fuzz/run.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh
jobs=$(nproc)
for variant in release asan; do
  dir="build/$variant"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$variant" = asan ] && flags=(-DCMAKE_BUILD_TYPE=Debug -DZEB_SANITIZE=ON)
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== tests: $variant build"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
echo "== fuzzers: ${ZEB_FUZZ_SECONDS:-20} s each"
bash fuzz/run.sh "${ZEB_FUZZ_SECONDS:-20}" build/fuzz
