#!/usr/bin/env bash
# Checks the formatting of every C++ file, builds the project twice, plainly
# and under AddressSanitizer and UndefinedBehaviorSanitizer, with warnings as
# errors, and runs every test of both builds: the unit tests, the key scripts
# through the real binary, the real-window tests and the web page. Then checks
# the install and the Debian package (tests/packaging/packaging.sh) and the
# Windows build under Wine (tests/windows/run.sh), builds the headless-only
# variant without SDL or X11 (tests/build/no_window.sh), the
# README's start command (scripts/run.sh), and the fuzzers with clang, running
# each for a bounded time (ZEB_FUZZ_SECONDS, default 20; fuzz/run.sh). Last,
# the CI workflow's check, a release (scripts/release.sh) and the README's
# commands on a fresh Debian made for the purpose (tests/fresh/run.sh).
set -euo pipefail
# The programs run here never write into the user's map history.
export ZEB_HISTORY=off
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh
jobs=$(nproc)

echo "== formatting"
bash scripts/check-format.sh

# The presets ci and ci-asan: the release and sanitizer builds (build/release,
# build/asan) with warnings as errors.
for preset in ci ci-asan; do
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== tests: $preset build"
  ctest --preset "$preset" -j"$jobs"
done

echo "== packaging: the install, its desktop files, man pages and completions, the Debian package"
bash tests/packaging/packaging.sh build/release build/deb

echo "== Windows build under Wine"
# 77: the machine has no Wine or mingw-w64 (or no Xvfb for the window); said why.
windows_status=0
bash tests/windows/run.sh build/release build/windows || windows_status=$?
[ "$windows_status" -eq 0 ] || [ "$windows_status" -eq 77 ] || exit "$windows_status"

echo "== headless-only build, without SDL or X11"
bash tests/build/no_window.sh build/no-window

echo "== the README's start command, built as it builds and asked for the version"
bash scripts/run.sh --version

echo "== fuzzers: ${ZEB_FUZZ_SECONDS:-20} s each"
bash fuzz/run.sh "${ZEB_FUZZ_SECONDS:-20}" build/fuzz

echo "== the CI workflow, a release, and the README's commands on a fresh Debian"
python3 tests/fresh/ci_workflow.py .
# 77: the machine cannot make a chroot (not root, or chroot refused); said why.
fresh_status=0
ZEB_WEB_BUILD_DIR=$top/build/release/web bash tests/fresh/run.sh build/fresh || fresh_status=$?
[ "$fresh_status" -eq 0 ] || [ "$fresh_status" -eq 77 ] || exit "$fresh_status"
