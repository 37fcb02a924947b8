#!/usr/bin/env bash
# The sniff measured from outside under two private Xvfb servers at once, 1920 x 1080 and
# 3840 x 2160: the shipped binary beside the floor programs of bare_sniff on each, every program
# of both sizes taking turns sniff by sniff (sniff_bench), so that both sizes and all programs
# see the same load. Prints "SIZE PROGRAM METRIC median min max count" lines, the timings'
# samples, Lumidrop's ratios to the floors with their 95% intervals, then a table of the
# figures that have a goal with the verdict on each; figures only.
# Usage: bench/run-sniff.sh [BUILD_DIR [INSTANCES [SNIFFS [FLAT]]]]
#   defaults: build/default, 12 instances of each program x 8 sniffs each (96 rounds), and up
#   to 18 (144 rounds) while a goal's interval holds its limit (INSTANCES is LEAST-MOST or
#   one count), then FLAT (200) sniffs in a row of one more Lumidrop at 3840 x 2160
set -uo pipefail
build=${1:-build/default}
instances=${2:-12-18}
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
  "${displays[@]}" | grep -v " sniff_bench screen=" | tee "$work/out"

# The verdicts, as bench/run-all.sh gives them: a ratio's goal is met ("yes") when all of its
# 95% interval meets it, missed ("no") when none of it does, "unclear" otherwise; a memory
# figure (a median) meets its limit or not.
echo
awk '
  NF == 8 && $4 == "ratio" { r[$1 " " $3 " " $5] = $6; lo[$1 " " $3 " " $5] = $7; hi[$1 " " $3 " " $5] = $8 }
  NF == 7 && $4 != "n/a" { m[$1 " " $2 " " $3] = $4 }
  NF == 4 && $2 == "lumidrop_flat" { m[$1 " " $2 " " $3] = $4 }
  $1 == "rounds" { rounds = $2 }
  function ratio(name, key, goal) {
    if (!(key in r) || r[key] == "n/a") { printf "| %-40s | %7s | %-11s | %-7s | %-7s |\n", name, "n/a", "-", goal, "-"; return }
    v = (goal == "-") ? "-" : (hi[key] + 0 <= goal + 0) ? "yes" : (lo[key] + 0 > goal + 0) ? "no" : "unclear"
    printf "| %-40s | %7.3f | %4.2f-%4.2f   | %-7s | %-7s |\n", name, r[key], lo[key], hi[key], (goal == "-") ? "-" : "<= " goal, v
  }
  function limit(name, value, goal) {
    if (value == "") { printf "| %-40s | %7s | %-11s | %-7s | %-7s |\n", name, "n/a", "-", goal, "-"; return }
    printf "| %-40s | %7.3f | %-11s | %-7s | %-7s |\n", name, value, "-", "<= " goal, (value + 0 <= goal + 0) ? "yes" : "no"
  }
  END {
    printf "| %-40s | %7s | %-11s | %-7s | %-7s |\n", "figure (" rounds " rounds)", "ratio", "95% range", "goal", "met"
    for (s = 1; s <= 2; ++s) {
      size = (s == 1) ? "1920x1080" : "3840x2160"
      ratio("release to painted " size, size " painted_ms bare_shm_new", 1.2)
      ratio("  moonshot (bare_shm_same) " size, size " painted_ms bare_shm_same", 1.5)
      ratio("  against grabWindow " size, size " painted_ms bare_grab_new", "-")
    }
    ratio("pick to live screen 3840x2160", "3840x2160 removed_ms bare_shm_new", 1.2)
    ratio("one move 3840x2160 / 1920x1080", "3840x2160 move_ms 1920x1080_lumidrop", 1.2)
    for (s = 1; s <= 2; ++s) {
      size = (s == 1) ? "1920x1080" : "3840x2160"
      limit("memory between sniffs " size " (snap.)", m[size " lumidrop between_snapshots"], 0.1)
      limit("memory during a sniff " size " (snap.)", m[size " lumidrop during_snapshots"], 2.1)
    }
    f = "3840x2160 lumidrop_flat"
    g = ((f " between_last_tenth") in m) ? sprintf("%.3f", m[f " between_last_tenth"] - m[f " between_first_tenth"]) : ""
    limit("memory growth, flat sniffs 3840x2160", g, 0.1)
  }' "$work/out"
