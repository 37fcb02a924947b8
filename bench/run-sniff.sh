#!/usr/bin/env bash
# The sniff measured from outside under two private Xvfb servers at once, 1920 x 1080 and
# 3840 x 2160: the shipped binary beside the floor programs of bare_sniff on each, every program
# of both sizes taking turns sniff by sniff (sniff_bench), so that both sizes and all programs
# see the same load. Prints "SIZE PROGRAM METRIC median min max count" lines, the timings'
# samples and Lumidrop's ratios to the floors with their 95% intervals; figures only.
# Usage: bench/run-sniff.sh [BUILD_DIR [INSTANCES [SNIFFS [FLAT]]]]
#   defaults: build/default, 12 instances of each program x 8 sniffs each (96 per program and
#   size), then FLAT (200) sniffs in a row of one more Lumidrop at 3840 x 2160
set -uo pipefail
build=${1:-build/default}
instances=${2:-12}
sniffs=${3:-8}
flat=${4:-200}
driver="$build/bench/sniff_bench"
bare="$build/bench/bare_sniff"
lumidrop="$build/src/app/lumidrop"
for f in "$driver" "$bare" "$lumidrop"; do
  [ -x "$f" ] || { echo "build the benchmarks first ($f)"; exit 0; }
done
work=$(mktemp -d)
servers=()
trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

displays=()
for size in 1920x1080 3840x2160; do
  mkfifo "$work/fd"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$work/fd" >/dev/null 2>&1 &
  servers+=($!)
  read -r number <"$work/fd"
  rm "$work/fd"
  displays+=(":$number")
done
"$driver" "$instances" "$sniffs" "$flat" "$(realpath "$lumidrop")" "$(realpath "$bare")" \
  "${displays[@]}" | grep -v " sniff_bench screen="
