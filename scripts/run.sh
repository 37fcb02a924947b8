#!/usr/bin/env bash
# Set up, build and start Lumidrop. The program starts in the caller's working directory,
# where it keeps its settings file; only the set-up and the build run in the clone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$root"
  scripts/setup.sh run
  # A first build here leaves the test suite out, whose libraries only scripts/test.sh
  # installs; a build folder that has it keeps it.
  only_program=()
  [ -f build/default/CMakeCache.txt ] || only_program=(-DLUMIDROP_BUILD_TESTS=OFF)
  cmake --preset default "${only_program[@]}" >/dev/null
  cmake --build --preset default --target lumidrop -j "$(nproc)"
)
exec "$root/build/default/src/app/lumidrop"
