#!/usr/bin/env bash
# Start-up benchmark under a private Xvfb: Lumidrop against a bare Qt Widgets window.
# Usage: bench/run-startup.sh [RUNS]   (builds the default preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-21}"
cmake --preset default >/dev/null
cmake --build --preset default --target lumidrop startup_bench bare_widgets -j 8 >/dev/null
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/fd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$work/fd" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$work/fd"
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cd "$work"
DISPLAY=":$number" "$OLDPWD/build/default/bench/startup_bench" "$runs" \
  "$OLDPWD/build/default/src/app/lumidrop" "$OLDPWD/build/default/bench/bare_widgets"
