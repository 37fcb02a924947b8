#!/usr/bin/env bash
# Set up, build and start Lumidrop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target lumidrop -j "$(nproc)"
exec build/default/src/app/lumidrop
