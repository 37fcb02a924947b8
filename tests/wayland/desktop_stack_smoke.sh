#!/usr/bin/env bash
# The GNOME and KDE test-beds themselves: each comes up at scale 2, answers a Screenshot portal
# call with the whole monitor in device pixels, and leaves nothing running when it stops.
# Usage: desktop_stack_smoke.sh gnome|kde
desktop=${1:?gnome or kde}
source "$(dirname "$0")/$desktop-stack.sh"

if [ "$desktop" = gnome ]; then
  gs_stack_start --scale 2 --screenshots yes
else
  ks_stack_start --scale 2
fi
start=$(date +%s%N)
out=$(wl_run "$(wl_stage "$PORTAL_PROBE")") || wl_fail "Screenshot call: $out"
echo "$desktop: one screenshot through the portal in $((($(date +%s%N) - start) / 1000000)) ms"
[ "$out" = "response 0 size 2560x2048" ] || wl_fail "Screenshot call answered '$out'"

pids=("${WL_PIDS[@]}") work=$WL_WORK
wl_stack_stop
left=$(wl_leftovers "$work" "${pids[@]}")
[ -z "$left" ] || wl_fail "left after the stop: $(echo $left)"
echo "desktop_stack_smoke ($desktop): passed"
