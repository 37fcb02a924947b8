#!/usr/bin/env bash
# Set up, build and run the whole test suite. Usage: scripts/test.sh [default|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# End-to-end tests start their own Xvfb; nothing here needs a display.
unset DISPLAY WAYLAND_DISPLAY
ctest --preset "$preset" -j "$(nproc)"
