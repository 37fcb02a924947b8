#!/usr/bin/env bash
# A bounded libFuzzer run over the settings store's read path. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/setup.sh
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMIDROP_FUZZ=ON -DLUMIDROP_SANITIZE=ON >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target store_read_fuzzer
mkdir -p build/fuzz/corpus
cd build/fuzz
fuzz/store_read_fuzzer -max_total_time="$seconds" -max_len=4096 corpus ../../fuzz/corpus/store-read
