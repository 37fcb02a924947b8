#!/usr/bin/env bash
# Lays out every C and C++ source as the project's .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) \
  -print0 | xargs -0 clang-format -i
