#!/usr/bin/env bash
# The C and C++ sources are laid out as the project's .clang-format says.
set -euo pipefail
cd "$SOURCE_DIR"
mapfile -t sources < <(find src tests bench fuzz -type f \
  \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) | sort)
[ "${#sources[@]}" -gt 0 ] || { echo "no sources found under $SOURCE_DIR"; exit 1; }
command -v "$CLANG_FORMAT" >/dev/null ||
  { echo "clang-format is not installed: run scripts/setup.sh"; exit 1; }
if ! "$CLANG_FORMAT" --dry-run --Werror "${sources[@]}"; then
  echo "Reformat with: $CLANG_FORMAT -i <file>   (or scripts/format.sh for all)"
  exit 1
fi
