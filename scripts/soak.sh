#!/usr/bin/env bash
# The soak test: random user actions over every control of the main window for SECONDS
# (default 600), built with AddressSanitizer and UndefinedBehaviorSanitizer, on the offscreen
# platform. Usage: scripts/soak.sh [SECONDS]
# LUMIDROP_SOAK_SEED=N replays the run a failure names.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)" --target soak_tests
export QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LUMIDROP_SOAK_SECONDS="$seconds"
unset DISPLAY WAYLAND_DISPLAY
exec build/asan/tests/ui/soak_tests
