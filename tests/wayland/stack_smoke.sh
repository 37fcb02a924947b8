#!/usr/bin/env bash
# The test-bed itself: the stack comes up, shows a client, answers a Screenshot portal call
# with the whole output, and leaves nothing running when it stops; with Xwayland, X11 clients
# reach it at the output's logical size, and its display's socket and lock go with it.
source "$(dirname "$0")/stack.sh"

for run in "1" "2" "2 --xwayland"; do
  read -r scale xwayland <<<"$run"
  wl_stack_start --size 800x600 --scale "$scale" $xwayland
  x11=$WL_X11_DISPLAY
  if [ -n "$xwayland" ]; then
    size=$(wl_run xdpyinfo | awk '/dimensions:/ { print $2 }') || wl_fail "no X11 client reaches Xwayland"
    [ "$size" = "$((800 / scale))x$((600 / scale))" ] || wl_fail "Xwayland's screen is $size"
  fi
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
  # Other X servers on the machine may take the display's number at once: what counts is a
  # lock whose process is gone, or a socket nobody listens on.
  if [ -n "$x11" ]; then
    n=${x11#:} holder=
    [ ! -f "/tmp/.X$n-lock" ] || holder=$(tr -dc 0-9 <"/tmp/.X$n-lock")
    [ ! -f "/tmp/.X$n-lock" ] || { [ -n "$holder" ] && kill -0 "$holder" 2>/dev/null; } ||
      wl_fail "Xwayland's lock /tmp/.X$n-lock was left behind"
    [ ! -S "/tmp/.X11-unix/X$n" ] || grep -q " /tmp/.X11-unix/X$n\$" /proc/net/unix ||
      wl_fail "Xwayland's socket /tmp/.X11-unix/X$n was left behind"
  fi
done
echo "stack_smoke: passed"
