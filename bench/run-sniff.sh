#!/usr/bin/env bash
# Sniff benchmarks under a private Xvfb at 1920 x 1080 and 3840 x 2160: Lumidrop's sniff beside
# a bare Qt program doing the same work, and the ratios against the goals. Prints figures only.
# Usage: bench/run-sniff.sh [BUILD_DIR]   (default build/default)
set -uo pipefail
build=${1:-build/default}
sniff="$build/bench/sniff_bench"
bare="$build/bench/bare_sniff_bench"
[ -x "$sniff" ] && [ -x "$bare" ] || { echo "build the benchmarks first ($sniff, $bare)"; exit 0; }
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$2" | head -n1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }

for size in 1920x1080 3840x2160; do
  mkfifo "$work/fd"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$work/fd" >/dev/null 2>&1 &
  xvfb=$!
  read -r number <"$work/fd"
  rm "$work/fd"
  export DISPLAY=":$number"
  (cd "$work" && QT_QPA_PLATFORM=xcb "$OLDPWD/$sniff") >"$work/sniff.$size" 2>/dev/null
  (cd "$work" && QT_QPA_PLATFORM=xcb "$OLDPWD/$bare") >"$work/bare.$size" 2>/dev/null
  kill "$xvfb"; wait "$xvfb" 2>/dev/null
  cat "$work/sniff.$size" "$work/bare.$size"
  echo "  => click to painted: $(ratio "$(field click_to_painted_ms "$work/sniff.$size")" \
    "$(field click_to_painted_ms "$work/bare.$size")") x the bare program (goal <= 1.2)"
  echo "  => one move: $(field move_over_full "$work/sniff.$size") of a full repaint (goal at 3840x2160: <= 0.05)"
  echo "  => peak memory: $(field peak_snapshots "$work/sniff.$size") snapshots," \
    "bare program $(field peak_snapshots "$work/bare.$size") (goal <= 1.25)"
done
echo "one move, 3840x2160 over 1920x1080: $(ratio "$(field move_ms "$work/sniff.3840x2160")" \
  "$(field move_ms "$work/sniff.1920x1080")") (goal <= 1.2)"
