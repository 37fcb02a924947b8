#!/usr/bin/env bash
# The sniff measured from outside under a private Xvfb at 1920 x 1080 and 3840 x 2160: the
# shipped binary beside the floor programs of bare_sniff, programs taking turns sniff by sniff
# (sniff_bench). Prints "SIZE PROGRAM METRIC median min max count" lines; figures only.
# Usage: bench/run-sniff.sh [BUILD_DIR [INSTANCES [SNIFFS [FLAT]]]]
#   defaults: build/default, 5 instances of each program x 5 sniffs each (25 per program and
#   size), then FLAT (200) sniffs in a row of one more Lumidrop at 3840 x 2160
set -uo pipefail
build=${1:-build/default}
instances=${2:-5}
sniffs=${3:-5}
flat=${4:-200}
driver="$build/bench/sniff_bench"
bare="$build/bench/bare_sniff"
lumidrop="$build/src/app/lumidrop"
for f in "$driver" "$bare" "$lumidrop"; do
  [ -x "$f" ] || { echo "build the benchmarks first ($f)"; exit 0; }
done
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

for size in 1920x1080 3840x2160; do
  rounds=0
  [ "$size" = 3840x2160 ] && rounds=$flat
  mkfifo "$work/fd"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$work/fd" >/dev/null 2>&1 &
  xvfb=$!
  read -r number <"$work/fd"
  rm "$work/fd"
  DISPLAY=":$number" "$driver" "$instances" "$sniffs" "$rounds" "$(realpath "$lumidrop")" \
    "$(realpath "$bare")" >"$work/out" 2>"$work/err"
  kill "$xvfb"; wait "$xvfb" 2>/dev/null; xvfb=
  sed "s/^/$size /" "$work/out" | grep -v " sniff_bench screen="
  sed "s/^/$size /" "$work/err" >&2
done
