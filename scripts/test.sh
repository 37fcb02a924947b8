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
ctest --preset "$preset" -j "$(nproc)" || status=$?
# The desktops under test (window managers, compositors, gnome-shell, KWin) are other
# programs, started afresh for each test, and can be slow or fall over under the whole suite's
# load: the tests that failed get one more run on their own, which the output shows.
if [ "$status" -ne 0 ]; then
  echo "== once more, on their own: the tests that failed"
  status=0
  ctest --preset "$preset" -j "$(nproc)" --rerun-failed || status=$?
fi
exit "$status"
