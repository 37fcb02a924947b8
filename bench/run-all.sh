#!/usr/bin/env bash
# Every benchmark, one table: start-up, the sniff at 1920x1080 and 3840x2160 (release to
# painted, pointer moves, removal, memory between and during sniffs, 200 sniffs in a row) and
# the settings store's load and save, each beside its floor with the ratio and the goal; sniff
# verdicts from the 95% intervals of the ratios over the rounds. Figures only: it never fails on
# them, and exits 0 when it could measure them all. The start-up and sniff scripts start their own Xvfb servers (-displayfd).
# Usage: bench/run-all.sh [-v]   (-v also prints each benchmark's own output; builds the default
# preset's benchmark targets first)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
verbose=0
[ "${1:-}" = -v ] && verbose=1
build=build/default
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "building the benchmarks (preset default)" >&2
if ! { cmake --preset default && cmake --build --preset default -j8 --target lumidrop \
  startup_bench bare_widgets sniff_bench bare_sniff settings_bench; } >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "run-all: the build failed, nothing measured" >&2
  exit 1
fi

echo "start-up (bench/run-startup.sh)" >&2
bench/run-startup.sh >"$work/startup" 2>&1
echo "sniff (bench/run-sniff.sh)" >&2
bench/run-sniff.sh "$build" >"$work/sniff" 2>&1
echo "settings ($build/bench/settings_bench)" >&2
"$build/bench/settings_bench" 1001 "$work" >"$work/settings" 2>&1
if [ "$verbose" = 1 ]; then
  cat "$work/startup" "$work/sniff" "$work/settings" >&2
  echo >&2
fi

# Every figure as "section.key value": start-up medians, the sniff lines (SIZE PROGRAM METRIC
# median min max count: the median, and as .range "min-max, n") and the key=value fields of the
# settings benchmark (settings).
awk '
  FILENAME ~ /startup$/ && $2 == "median" { print "startup." $1, $3; next }
  FILENAME ~ /sniff$/ && $1 == "|" { next }
  FILENAME ~ /sniff$/ && $1 == "rounds" { print "sniff.rounds", $2; next }
  FILENAME ~ /sniff$/ && NF == 8 && $4 == "ratio" {
    key = "sniff." $1 "." $2 "." $3 ".over." $5; print key, $6; print key ".lo", $7; print key ".hi", $8; next
  }
  FILENAME ~ /sniff$/ && NF == 6 && $4 == "ci" { key = "sniff." $1 "." $2 "." $3; print key ".lo", $5; print key ".hi", $6; next }
  FILENAME ~ /sniff$/ && NF == 7 && $4 != "n/a" {
    key = "sniff." $1 "." $2 "." $3; print key, $4; print key ".range", $5 "-" $6 ",n=" $7; next
  }
  FILENAME ~ /sniff$/ && NF == 4 { print "sniff." $1 "." $2 "." $3, $4; next }
  FILENAME ~ /settings$/ {
    for (i = 1; i <= NF; ++i) if ($i ~ /^[a-z_]+=[0-9A-Za-z.-]+$/) { split($i, kv, "="); print "settings." kv[1], kv[2] }
  }
' "$work/startup" "$work/sniff" "$work/settings" >"$work/figures"

declare -A fig=()
while read -r key value; do fig[$key]=$value; done <"$work/figures"
get() { printf '%s' "${fig[$1]:-n/a}"; }

# row NAME LUMIDROP FLOOR GOAL [FORMAT [LO HI [RATIO]]]: one line of the table; GOAL is the
# largest ratio that meets it ("-" for none). With the 95 % interval of the ratio (sniff_bench's
# median of the rounds' ratios, over the rounds both programs took turns in) the verdict is
# "yes" when all of it meets the goal, "no" when none of it does, and "unclear" when it
# straddles the goal; without it the ratio of the medians decides. RATIO, when given, is shown
# in place of the ratio of the medians.
row() {
  awk -v name="$1" -v a="$2" -v b="$3" -v goal="$4" -v fmt="${5:-%.2f}" -v lo="${6:-n/a}" \
    -v hi="${7:-n/a}" -v given="${8:-n/a}" 'BEGIN {
    num = (a != "n/a" && b != "n/a" && b + 0 > 0)
    fa = (a == "n/a") ? a : sprintf(fmt, a); fb = (b == "n/a") ? b : sprintf(fmt, b)
    ratio = num ? sprintf("%.3f", a / b) : "n/a"
    if (given != "n/a") ratio = sprintf("%.3f", given)
    span = (lo != "n/a" && hi != "n/a")
    range = span ? sprintf("%.2f-%.2f", lo, hi) : "-"
    if (goal == "-" || !num) met = "-"
    else if (!span) met = (a / b <= goal + 0) ? "yes" : "no"
    else met = (hi + 0 <= goal + 0) ? "yes" : ((lo + 0 > goal + 0) ? "no" : "unclear")
    printf "| %-42s | %10s | %10s | %7s | %-11s | %-14s | %-7s |\n", name, fa, fb, ratio, range, \
      (goal == "-") ? "-" : "<= " goal "x", met
  }'
}

# limit NAME VALUE FLOOR GOAL [FORMAT [LO HI]]: a figure with a goal of its own (at most GOAL);
# the floor and the ratio are shown for comparison. With the 95 % interval of the median the
# verdict is "yes" when all of it meets the goal, "no" when none of it does, else "unclear".
limit() {
  awk -v name="$1" -v a="$2" -v b="$3" -v goal="$4" -v fmt="${5:-%.2f}" -v lo="${6:-n/a}" \
    -v hi="${7:-n/a}" 'BEGIN {
    fa = (a == "n/a") ? a : sprintf(fmt, a); fb = (b == "n/a" || b == "-") ? b : sprintf(fmt, b)
    ratio = (a != "n/a" && b != "n/a" && b != "-" && b + 0 > 0) ? sprintf("%.3f", a / b) : "-"
    span = (lo != "n/a" && hi != "n/a")
    range = span ? sprintf(fmt "-" fmt, lo, hi) : "-"
    if (a == "n/a") met = "-"
    else if (!span) met = (a + 0 <= goal + 0) ? "yes" : "no"
    else met = (hi + 0 <= goal + 0) ? "yes" : ((lo + 0 > goal + 0) ? "no" : "unclear")
    printf "| %-42s | %10s | %10s | %7s | %-11s | %-14s | %-7s |\n", name, fa, fb, ratio, range, \
      "<= " goal, met
  }'
}

# ci KEY: a 95 % interval as "LO HI" (two words for row and limit); paired KEY: the interval and
# the ratio itself ("LO HI RATIO", for row).
ci() { printf '%s %s' "$(get "$1.lo")" "$(get "$1.hi")"; }
paired() { printf '%s %s %s' "$(get "$1.lo")" "$(get "$1.hi")" "$(get "$1")"; }

S1=sniff.1920x1080 S4=sniff.3840x2160
growth=$(awk -v a="$(get $S4.lumidrop_flat.between_last_tenth)" \
  -v b="$(get $S4.lumidrop_flat.between_first_tenth)" \
  'BEGIN { if (a == "n/a" || b == "n/a") print "n/a"; else printf "%.3f", a - b }')
{
  printf '| %-42s | %10s | %10s | %7s | %-11s | %-14s | %-7s |\n' figure Lumidrop floor ratio \
    "95% range" goal met
  printf '|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..44})" "$(printf -- '-%.0s' {1..12})" \
    "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..9})" "$(printf -- '-%.0s' {1..13})" \
    "$(printf -- '-%.0s' {1..16})" "---------"
  row "start-up, exec to painted (ms)" "$(get startup.lumidrop)" "$(get startup.bare_widgets)" 1.15 %.1f
  for size in 1920x1080 3840x2160; do
    S=sniff.$size
    # shellcheck disable=SC2046 # ci gives two words on purpose
    row "sniff release to painted $size (ms) a" "$(get $S.lumidrop.painted_ms)" \
      "$(get $S.bare_shm_new.painted_ms)" 1.2 %.2f $(paired $S.lumidrop.painted_ms.over.bare_shm_new)
    # shellcheck disable=SC2046
    row "  the same, moonshot b" "$(get $S.lumidrop.painted_ms)" \
      "$(get $S.bare_shm_same.painted_ms)" 1.5 %.2f $(paired $S.lumidrop.painted_ms.over.bare_shm_same)
    # shellcheck disable=SC2046
    row "  the same, against grabWindow c" "$(get $S.lumidrop.painted_ms)" \
      "$(get $S.bare_grab_new.painted_ms)" - %.2f $(paired $S.lumidrop.painted_ms.over.bare_grab_new)
  done
  # shellcheck disable=SC2046
  row "pick to live screen 3840x2160 (ms) a" "$(get $S4.lumidrop.removed_ms)" \
    "$(get $S4.bare_shm_new.removed_ms)" 1.2 %.2f $(paired $S4.lumidrop.removed_ms.over.bare_shm_new)
  # shellcheck disable=SC2046
  row "one move 3840x2160 / 1920x1080 (ms)" "$(get $S4.lumidrop.move_ms)" \
    "$(get $S1.lumidrop.move_ms)" 1.2 %.3f $(paired $S4.lumidrop.move_ms.over.1920x1080_lumidrop)
  for size in 1920x1080 3840x2160; do
    S=sniff.$size
    limit "memory between sniffs $size (snap.) d" "$(get $S.lumidrop.between_snapshots)" \
      "$(get $S.bare_shm_new.between_snapshots)" 0.1 %.3f
    limit "memory during a sniff $size (snap.) d" "$(get $S.lumidrop.during_snapshots)" \
      "$(get $S.bare_shm_new.during_snapshots)" 2.1 %.3f
  done
  limit "memory growth, 200 sniffs 3840x2160 (snap.) e" "$growth" - 0.1 %.3f
  row "settings load at start-up (us)" "$(get settings.load_us)" "$(get settings.load_floor_us)" 2 %.1f
  row "settings save at close (us)" "$(get settings.save_us)" "$(get settings.save_floor_us)" 2 %.1f
} >"$work/table"
missing=0
for key in startup.lumidrop startup.bare_widgets settings.load_us settings.load_floor_us \
  settings.save_us settings.save_floor_us $S4.lumidrop_flat.between_last_tenth; do
  [ -n "${fig[$key]:-}" ] || missing=1
done
for size in 1920x1080 3840x2160; do
  for program in lumidrop bare_grab_new bare_shm_new bare_shm_same; do
    for metric in painted_ms removed_ms during_snapshots between_snapshots; do
      [ -n "${fig[sniff.$size.$program.$metric]:-}" ] || missing=1
    done
  done
  [ -n "${fig[sniff.$size.lumidrop.move_ms]:-}" ] || missing=1
done

cat "$work/table"
cat <<EOF

Floors: start-up, a bare Qt Widgets window with as many controls (median of 21 runs each);
settings load, the same 25 parses as plain open + read + expat parse; settings save, the same
bytes written to a temporary file, fsynced, renamed and the folder fsynced (median of 1001 runs
each, $(get settings.folder_fs) scratch folder).
Sniff (bench/run-sniff.sh): the shipped binary driven from outside, pointer by XTest, what
the screen shows read back from the screen at probe points of a wallpaper that the driver
repaints before each look (release of the Sniff button until the whole screen shows the frozen
picture; a move until the square is at its new place and gone from the old one; a pick until
the screen is live again), memory from /proc; medians, both sizes and all programs taking turns
sniff by sniff in $(get sniff.rounds) rounds (96 at least, up to 144 while a goal's range holds
the goal), Lumidrop and floor a back to back, every instance's first sniff included. A sniff
ratio is the median of the rounds' ratios, its 95% range the interval from drawing the
instances again, each with all its rounds (bootstrap, 4000 draws): met is "yes" when all of it meets the goal, "no" when none of
it does, "unclear" otherwise. The floors are bare Qt programs
(bench/BareSniff.cpp) that show the screen in a frameless full-screen window:
  a  MIT-SHM capture into a new segment each sniff, its pixmap the background of a new window
     (the map shows the picture; the program never draws); removal compared with a's removal,
     since the server's repaint of the desktop is in both
  b  MIT-SHM capture into one segment kept for the run, one window hidden between sniffs and
     shown again
  c  QScreen::grabWindow, a new window each sniff (what Qt gives by itself)
  d  resident size above the process's own idle size, in snapshots (width x height x 4
     bytes); the floor column is program a. Lumidrop's snapshot is
     shared memory written by the X server, resident only where Lumidrop reads it; the part it
     never touched, $(get $S1.lumidrop.untouched_segment_snapshots) (1920x1080) and \
$(get $S4.lumidrop.untouched_segment_snapshots) (3840x2160)
     snapshots, comes on top of its figure during a sniff and is gone after it
  e  between-sniff memory, median of the last tenth of $(get $S4.lumidrop_flat.sniffs) sniffs in
     a row less that of the first tenth (largest seen: $(get $S4.lumidrop_flat.between_max))
Every sniff figure, median (min-max, count):
EOF
for size in 1920x1080 3840x2160; do
  for program in lumidrop bare_shm_new bare_shm_same bare_grab_new; do
    line="  $size $program:"
    for metric in painted_ms move_ms removed_ms during_snapshots between_snapshots; do
      [ -n "${fig[sniff.$size.$program.$metric]:-}" ] &&
        line="$line $metric $(get sniff.$size.$program.$metric) ($(get sniff.$size.$program.$metric.range))"
    done
    echo "$line"
  done
done
failed=
for key in "${!fig[@]}"; do
  case $key in sniff.*.failures) [ "${fig[$key]}" != 0 ] && failed="$failed ${key#sniff.}=${fig[$key]}" ;; esac
done
[ -n "$failed" ] && echo "Sniffs that failed, left out of the figures (see -v):$failed"
if [ "$missing" = 1 ]; then
  echo "run-all: some figures could not be measured (n/a); run with -v to see why" >&2
  exit 1
fi
exit 0
