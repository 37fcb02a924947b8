#!/usr/bin/env bash
# The test-bed itself: the stack comes up, shows a client, answers a Screenshot portal call
# with the whole output, and leaves nothing running when it stops.
source "$(dirname "$0")/stack.sh"

for scale in 1 2; do
  wl_stack_start --size 800x600 --scale "$scale"
  wl_spawn "$WL_WORK/log/pattern.log" "$(wl_stage "$PATTERN_WINDOW")"
  # Layout pixel (x, y) starts at device pixel (x * scale, y * scale).
  x=300 y=290
  want=$(wl_pattern_colour $((x * scale)) $((y * scale)))
  wl_wait_for 10 '[ "$(wl_pixel $x $y)" = "$want" ]' ||
    wl_fail "screen shows $(wl_pixel $x $y) at $x,$y, expected $want (scale $scale)"

  out=$(wl_run "$(wl_stage "$PORTAL_PROBE")") || wl_fail "Screenshot call: $out"
  [ "$out" = "response 0 size 800x600" ] || wl_fail "Screenshot call answered '$out' (scale $scale)"

  pids=("${WL_PIDS[@]}") work=$WL_WORK
  wl_stack_stop
  left=$(wl_leftovers "$work" "${pids[@]}")
  [ -z "$left" ] || wl_fail "left after the stop: $(echo $left)"
done
echo "stack_smoke: passed"
