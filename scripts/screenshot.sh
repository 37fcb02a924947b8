#!/usr/bin/env bash
# Refreshes docs/screenshot.png from the real program under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target lumidrop xshot xprobe -j "$(nproc)" >/dev/null
export LUMIDROP="$PWD/build/default/src/app/lumidrop" XPROBE="$PWD/build/default/tests/e2e/xprobe"
out="$PWD/docs/screenshot.png"
xshot="$PWD/build/default/tests/e2e/xshot"
source tests/e2e/lib.sh
start_xvfb -screen 0 1024x768x24
mkdir -p "$E2E_WORK/cwd"
printf '%s\r\n' '<?xml version="1.0"?>' '<CONFIG>' \
  '  <root Color="#FF6600" WinPosX="20" WinPosY="20"/>' '</CONFIG>' >"$E2E_WORK/cwd/lumidrop.cfg"
start_app
sleep 0.5
read -r x y w h < <(window_geometry)
"$xshot" "$out" "$x" "$y" "$w" "$h"
close_app
wait_app_exit 10
echo "wrote docs/screenshot.png"
