#!/usr/bin/env bash
# Set up, build and run every test.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
step "tests"
cd "$TASTIVO_BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
