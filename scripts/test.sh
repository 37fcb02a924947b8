#!/usr/bin/env bash
# Set up, build and run the whole test suite, once. Usage: scripts/test.sh [default|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/setup.sh test
# A build folder that scripts/run.sh made first has the test suite turned off.
cmake --preset "$preset" -DLUMIDROP_BUILD_TESTS=ON >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# End-to-end tests start their own Xvfb; nothing here needs a display.
unset DISPLAY WAYLAND_DISPLAY
# Many of the tests run whole desktops (window managers, compositors, GNOME Shell, KWin): past
# eight at once the machine, not the program, sets their pace.
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
exec ctest --preset "$preset" -j "$jobs"
