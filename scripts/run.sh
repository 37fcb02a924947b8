#!/usr/bin/env bash
# Set up, build and start Lumidrop. The program starts in the caller's working directory,
# where it keeps its settings file; only the set-up and the build run in the clone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$root"
  scripts/setup.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target lumidrop -j "$(nproc)"
)
exec "$root/build/default/src/app/lumidrop"
