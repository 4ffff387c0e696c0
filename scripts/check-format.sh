#!/usr/bin/env bash
# Checks that every C++ file of the source (scripts/source-files.sh) is as
# clang-format, with the project's .clang-format, writes it. Needs no git.
# Exit codes: 0 all formatted, 1 a file is not (clang-format names it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/source-files.sh '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "formatting: $(bash scripts/source-files.sh '*.cpp' '*.h' | tr -cd '\0' | wc -c) C++ files as clang-format writes them"
