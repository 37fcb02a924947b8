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
status=0
ctest --preset "$preset" -j "$(nproc)" -LE desktops || status=$?
# The X11 desktops run after the rest, so their compositors settle without the whole suite's
# load; one that still fails gets a second run, which CTest's output shows.
ctest --preset "$preset" -j "$(nproc)" -L desktops --repeat until-pass:2 || status=$?
exit "$status"
