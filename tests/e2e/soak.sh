#!/usr/bin/env bash
# A million random keys through the headless editor, checked against a model
# of the grid kept from the keys alone (tests/soak/soak.py). SOAK_SEED repeats
# a run; SOAK_KEYS changes its length.
set -euo pipefail
exec python3 "$2/tests/soak/soak.py" "$1" --keys "${SOAK_KEYS:-1000000}"
