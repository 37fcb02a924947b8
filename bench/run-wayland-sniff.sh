#!/usr/bin/env bash
# The Wayland sniff timed from outside on a private headless sway (tests/wayland/stack.sh) at
# 1920 x 1080 and 3840 x 2160: from the click on Sniff to the first output frame that shows the
# frozen image (bench/wayland/frame_clock, reading a probe window that changes colour every
# frame), for Lumidrop through the screen copy and a bare screen-copy program, Lumidrop through
# the portal and a bare portal program; beside them grim of the output and the portal's
# Screenshot call alone. The programs take turns sniff by sniff. Prints figures only.
# Usage: bench/run-wayland-sniff.sh [BUILD_DIR] [SNIFFS]   (default build/default, 12)
set -uo pipefail
build=$(cd "${1:-build/default}" && pwd)
runs=${2:-12}
for f in src/app/lumidrop bench/frame_clock bench/probe_window bench/bare_wayland_sniff \
  tests/wayland/portal_probe; do
  [ -x "$build/$f" ] || { echo "build the benchmarks first ($build/$f)"; exit 0; }
done
source "$(dirname "$0")/../tests/wayland/stack.sh"
set +e

con_rect() { # PID: x y of the program's first window
  wl_run swaymsg -t get_tree | jq -r --argjson p "$1" \
    'first(.. | objects | select(.pid? == $p and .visible?)) | .rect | "\(.x) \(.y)"' 2>/dev/null
}
fullscreen_of() { # PID: whether the program shows a full-screen window
  wl_run swaymsg -t get_tree | jq -e --argjson p "$1" \
    'any(.. | objects; .pid? == $p and .fullscreen_mode? == 1)' >/dev/null 2>&1
}
place() { # PID X Y
  PLACED=$1
  wl_wait_for 15 '[ -n "$(con_rect "$PLACED")" ]' || { echo "no window of $1"; return 1; }
  wl_run swaymsg "[pid=$1] floating enable, move position $2 $3" >/dev/null
  sleep 0.3
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms_since() { awk -v a="$1" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'; }

for size in 1920x1080 3840x2160; do
  # sway's debug log tells whether it ever waited out its transaction time-out for a window.
  wl_stack_start --size "$size" --scale 1 --debug
  IFS=x read -r W H <<<"$size"
  results="$WL_WORK/results"
  mkdir -p "$results" "$WL_WORK/cwd-copy" "$WL_WORK/cwd-portal"
  wl_own "$WL_WORK/cwd-copy" "$WL_WORK/cwd-portal"
  app=$(wl_stage "$build/src/app/lumidrop")
  clock=$(wl_stage "$build/bench/frame_clock")
  probe=$(wl_stage "$build/bench/probe_window")
  bare=$(wl_stage "$build/bench/bare_wayland_sniff")
  portal=$(wl_stage "$build/tests/wayland/portal_probe")

  wl_spawn "$WL_WORK/log/probe.log" "$probe"; place "$WL_PID" $((W - 64)) 16
  wl_spawn "$WL_WORK/log/copy.log" env -C "$WL_WORK/cwd-copy" "$app"; copy_pid=$WL_PID
  place "$copy_pid" 100 100
  wl_spawn "$WL_WORK/log/portal-app.log" env -C "$WL_WORK/cwd-portal" LUMIDROP_HIDE_SCREENCOPY=1 "$app"
  portal_pid=$WL_PID
  place "$portal_pid" 100 450
  wl_spawn "$WL_WORK/log/bare.log" "$bare"; bare_pid=$WL_PID
  place "$bare_pid" 600 100
  wl_spawn "$WL_WORK/log/bare-portal.log" "$bare" --portal; bare_portal_pid=$WL_PID
  place "$bare_portal_pid" 600 450

  sniff() { # NAME PID CLIENT-X CLIENT-Y
    local x y out
    read -r x y <<<"$(con_rect "$2")"
    out=$(wl_run "$clock" --size "${W}x$H" --click $((x + $3)) $((y + $4)) --probe $((W - 40)) 40 2>&1)
    echo "$out" | sed -n 's/.*click_to_frozen_ms=\([0-9.-]*\).*/\1/p' >>"$results/$1"
    echo "$out" | sed -n 's/.*capture_frame_ms=\([0-9.-]*\).*/\1/p' >>"$results/$1.capture"
    echo "$out" | grep -q click_to_frozen || echo "  $1: $out" >&2
    SNIFFER=$2
    wl_wait_for 5 '! fullscreen_of "$SNIFFER"' || echo "  $1: the frozen window stayed" >&2
    sleep 0.4
  }
  for run in $(seq "$runs"); do
    sniff lumidrop_copy "$copy_pid" 300 25
    sniff bare_copy "$bare_pid" 80 30
    sniff lumidrop_portal "$portal_pid" 300 25
    sniff bare_portal "$bare_portal_pid" 80 30
    start=$(date +%s%N); wl_run grim -o HEADLESS-1 - >/dev/null; ms_since "$start" >>"$results/grim"
    wl_run "$portal" 2>&1 >/dev/null | sed -n 's/call_to_response_ms=//p' >>"$results/portal_call"
    sleep 0.2
  done

  echo "$size, $runs sniffs each, medians in ms:"
  for name in lumidrop_copy bare_copy lumidrop_portal bare_portal grim portal_call; do
    printf '  %-16s %8s  (n=%s)\n' "$name" "$(median <"$results/$name")" "$(wc -l <"$results/$name")"
  done
  for name in lumidrop_copy bare_copy lumidrop_portal bare_portal; do
    printf '  %-16s frame taken at %s ms after the click (median)\n' "$name" "$(median <"$results/$name.capture")"
  done
  echo "  sway transaction time-outs (a window's frame waited for 200 ms): $(grep -c 'timed out' "$WL_WORK/log/sway.log")"
  lc=$(median <"$results/lumidrop_copy") bc=$(median <"$results/bare_copy")
  echo "  => screen copy: $(awk -v a="$lc" -v b="$bc" 'BEGIN { printf "%.2f", a / b }') x the bare screen-copy program (goal <= 1.5)"
  lp=$(median <"$results/lumidrop_portal") bp=$(median <"$results/bare_portal")
  echo "  => portal: $(awk -v a="$lp" -v b="$bp" 'BEGIN { printf "%.2f", a / b }') x the bare portal program (goal <= 1.1)"
  wl_stack_stop
done
