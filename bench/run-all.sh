#!/usr/bin/env bash
# Every benchmark, one table: start-up, the sniff at 1920x1080 and 3840x2160 (click to painted,
# pointer moves, peak memory) and the settings store's load and save, each beside its floor with
# the ratio and the goal. Figures only: it never fails on them, and exits 0 when it could measure
# them all. The start-up and sniff scripts start their own Xvfb servers (-displayfd).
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
  startup_bench bare_widgets sniff_bench bare_sniff_bench settings_bench; } >"$work/build.log" 2>&1; then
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

# Every figure as "section.key value": start-up medians, the key=value fields of each sniff
# section (lumidrop.WxH, bare.WxH) and of the settings benchmark (settings).
awk '
  FILENAME ~ /startup$/ && $2 == "median" { print "startup." $1, $3; next }
  FILENAME ~ /sniff$/ && /^lumidrop_sniff screen=/ { sub(/.*=/, "", $2); section = "lumidrop." $2; next }
  FILENAME ~ /sniff$/ && /^bare_sniff screen=/ { sub(/.*=/, "", $2); section = "bare." $2; next }
  FILENAME ~ /sniff$/ && /^  [a-z]/ {
    for (i = 1; i <= NF; ++i) if ($i ~ /^[a-z_A-Z]+=[0-9.-]+$/) { split($i, kv, "="); print section "." kv[1], kv[2] }
    next
  }
  FILENAME ~ /settings$/ {
    for (i = 1; i <= NF; ++i) if ($i ~ /^[a-z_]+=[0-9A-Za-z.-]+$/) { split($i, kv, "="); print "settings." kv[1], kv[2] }
  }
' "$work/startup" "$work/sniff" "$work/settings" >"$work/figures"

declare -A fig=()
while read -r key value; do fig[$key]=$value; done <"$work/figures"
get() { printf '%s' "${fig[$1]:-n/a}"; }

# row NAME LUMIDROP FLOOR GOAL [FORMAT]: one line of the table; GOAL is the largest ratio that
# meets it ("-" for none).
row() {
  awk -v name="$1" -v a="$2" -v b="$3" -v goal="$4" -v fmt="${5:-%.2f}" 'BEGIN {
    num = (a != "n/a" && b != "n/a" && b + 0 > 0)
    fa = (a == "n/a") ? a : sprintf(fmt, a); fb = (b == "n/a") ? b : sprintf(fmt, b)
    ratio = num ? sprintf("%.3f", a / b) : "n/a"
    met = (goal == "-" || !num) ? "-" : ((a / b <= goal + 0) ? "yes" : "no")
    printf "| %-42s | %10s | %10s | %7s | %-14s | %-3s |\n", name, fa, fb, ratio, \
      (goal == "-") ? "-" : "<= " goal "x", met
  }'
}

# memrow SIZE: peak memory in screen snapshots. Both programs hold a full-screen window whose
# backing store is one snapshot more than the capture, so the bare figure is the floor and the
# goal is met when Lumidrop's peak less that backing store is at most 1.25 snapshots.
memrow() {
  awk -v name="sniff peak memory $1 (snapshots) *" -v a="$2" -v b="$3" 'BEGIN {
    num = (a != "n/a" && b != "n/a" && b + 0 > 0)
    ratio = num ? sprintf("%.3f", a / b) : "n/a"
    met = num ? ((a - (b - 1) <= 1.25) ? "yes" : "no") : "-"
    printf "| %-42s | %10s | %10s | %7s | %-14s | %-3s |\n", name, a, b, ratio, "<= 1.25 snap", met
  }'
}

L1=lumidrop.1920x1080 L4=lumidrop.3840x2160 B1=bare.1920x1080 B4=bare.3840x2160
{
  printf '| %-42s | %10s | %10s | %7s | %-14s | %-3s |\n' figure Lumidrop floor ratio goal met
  printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..44})" "$(printf -- '-%.0s' {1..12})" \
    "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..9})" "$(printf -- '-%.0s' {1..16})" "-----"
  row "start-up, exec to painted (ms)" "$(get startup.lumidrop)" "$(get startup.bare_widgets)" 1.15 %.1f
  row "sniff click to painted 1920x1080 (ms)" "$(get $L1.click_to_painted_ms)" \
    "$(get $B1.click_to_painted_ms)" 1.2
  row "sniff click to painted 3840x2160 (ms)" "$(get $L4.click_to_painted_ms)" \
    "$(get $B4.click_to_painted_ms)" 1.2
  row "one move / full repaint 1920x1080 (ms)" "$(get $L1.move_ms)" "$(get $L1.full_repaint_ms)" - %.4f
  row "one move / full repaint 3840x2160 (ms)" "$(get $L4.move_ms)" "$(get $L4.full_repaint_ms)" 0.05 %.4f
  row "one move 3840x2160 / 1920x1080 (ms)" "$(get $L4.move_ms)" "$(get $L1.move_ms)" 1.2 %.4f
  memrow 1920x1080 "$(get $L1.peak_snapshots)" "$(get $B1.peak_snapshots)"
  memrow 3840x2160 "$(get $L4.peak_snapshots)" "$(get $B4.peak_snapshots)"
  row "settings load at start-up (us)" "$(get settings.load_us)" "$(get settings.load_floor_us)" 2 %.1f
  row "settings save at close (us)" "$(get settings.save_us)" "$(get settings.save_floor_us)" 2 %.1f
} >"$work/table"
missing=0
for key in startup.lumidrop startup.bare_widgets $L1.click_to_painted_ms $B1.click_to_painted_ms \
  $L4.click_to_painted_ms $B4.click_to_painted_ms $L1.move_ms $L1.full_repaint_ms $L4.move_ms \
  $L4.full_repaint_ms $L1.peak_snapshots $B1.peak_snapshots $L4.peak_snapshots \
  $B4.peak_snapshots settings.load_us settings.load_floor_us settings.save_us settings.save_floor_us; do
  [ -n "${fig[$key]:-}" ] || missing=1
done

cat "$work/table"
cat <<EOF

Floors: start-up, a bare Qt Widgets window with as many controls (median of 21 runs each);
click to painted, a bare Qt program that grabs the screen and shows it full-screen; a move,
a full repaint of the pick window; settings load, the same 25 parses as plain open + read +
expat parse; settings save, the same bytes written to a temporary file, fsynced, renamed and
the folder fsynced (median of 1001 runs each, $(get settings.folder_fs) scratch folder).
* Lumidrop's peak less the bare program's full-screen backing store: \
$(awk -v a="$(get $L1.peak_snapshots)" -v b="$(get $B1.peak_snapshots)" 'BEGIN { if (b != "n/a") printf "%.3f", a - b + 1; else print "n/a" }') (1920x1080), \
$(awk -v a="$(get $L4.peak_snapshots)" -v b="$(get $B4.peak_snapshots)" 'BEGIN { if (b != "n/a") printf "%.3f", a - b + 1; else print "n/a" }') (3840x2160) snapshots.
Bare capture (grab floor): grabWindow $(get $B1.grabWindow_ms) ms, XShmGetImage \
$(get $B1.xshm_get_image_ms) ms at 1920x1080; $(get $B4.grabWindow_ms) ms, \
$(get $B4.xshm_get_image_ms) ms at 3840x2160.
EOF
if [ "$missing" = 1 ]; then
  echo "run-all: some figures could not be measured (n/a); run with -v to see why" >&2
  exit 1
fi
exit 0
