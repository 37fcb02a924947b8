#!/usr/bin/env bash
# A sniff on one layout of outputs, through one way of capturing: the frozen screen is the
# primary output as it was at the click, device pixel for device pixel, with nothing of the
# pick window in it; the pixels at the output's first and last corners are picked exactly; the
# pick window's first frame follows its map without the compositor's time-out.
# Usage: sniff_layout_wayland_e2e.sh copy|portal LAYOUT
#   copy: the compositor's screen copy; portal: the desktop portal, with the program told to
#   act as if the compositor had no screen copy (LUMIDROP_HIDE_SCREENCOPY=1)
#   LAYOUT: 1, 1.25, 1.5, 2 (one output at that scale), two (two outputs at scale 1, the
#   primary at an odd offset), mixed (a scale-1 primary beside a scale-2 output)
source "$(dirname "$0")/app.sh"

way=$1 layout=$2
case $layout in
  1) args=(--size 1280x1024 --scale 1) ;;
  1.25) args=(--size 1280x1000 --scale 1.25) ;;
  1.5) args=(--size 1200x900 --scale 1.5) ;;
  2) args=(--size 1280x1024 --scale 2) ;;
  two) args=(--size 1024x768 --scale 1 --at 800,137 --second 800x600,0,0,1) ;;
  mixed) args=(--size 1024x768 --scale 1 --at 0,0 --second 1600x1200,1024,91,2) ;;
  *) echo "unknown layout $layout" >&2; exit 2 ;;
esac
case $way in
  copy) unset LUMIDROP_HIDE_SCREENCOPY ;;
  portal) export LUMIDROP_HIDE_SCREENCOPY=1 ;;
  *) echo "unknown way $way" >&2; exit 2 ;;
esac
[ -n "${PPM_TOOL:-}" ] || { echo "PPM_TOOL is not set" >&2; exit 2; }

wl_stack_start "${args[@]}" --debug
wl_run swaymsg focus output HEADLESS-1 >/dev/null
read -r PX PY PW PH < <(wl_run swaymsg -t get_outputs |
  jq -r '.[] | select(.name == "HEADLESS-1") | .rect | "\(.x) \(.y) \(.width) \(.height)"')
s=$WL_SCALE
DW=$WL_WIDTH DH=$WL_HEIGHT
tool=$(wl_stage "$PPM_TOOL")
mkdir -p "$WL_WORK/shots"
wl_own "$WL_WORK/shots"

dump() { wl_run grim -o HEADLESS-1 -t ppm "$WL_WORK/shots/$1.ppm"; }
dump_pixel() { wl_run "$tool" pixel "$WL_WORK/shots/$1.ppm" "$2" "$3"; }
# The layout position of the middle of device pixel (X, Y) of the primary output.
at_device() { awk -v x="$1" -v y="$2" -v s="$s" -v px="$PX" -v py="$PY" \
  'BEGIN { printf "%.4f %.4f\n", px + (x + 0.5) / s, py + (y + 0.5) / s }'; }
# Whether the primary output shows the same picture twice in a row.
settled() { dump a && sleep 0.2 && dump b && wl_run "$tool" diff "$WL_WORK/shots/a.ppm" "$WL_WORK/shots/b.ppm" >/dev/null; }

wl_spawn "$WL_WORK/log/pattern.log" "$(wl_stage "$PATTERN_WINDOW")"
PATTERN_PID=$WL_PID
wl_wait_for 10 '[ -n "$(wl_window_rect "test pattern")" ]' || wl_fail "the pattern window did not appear"
start_app
read -r ax ay _ _ <<<"$APP_RECT"
[ "$ax" -ge "$PX" ] && [ "$ay" -ge "$PY" ] && [ "$ax" -lt $((PX + PW)) ] ||
  wl_fail "the main window is at $ax,$ay, off the primary output"
wl_spawn "$WL_WORK/log/screenshot-calls.log" dbus-monitor --session \
  "type='method_call',interface='org.freedesktop.portal.Screenshot',member='Screenshot'"
# The bus takes its unique name away once it has made it a monitor.
wl_wait_for 10 'grep -q "member=NameLost" "$WL_WORK/log/screenshot-calls.log"' ||
  wl_fail "dbus-monitor did not start"

# The Sniff button's device rectangle, with a margin: it is pressed in the frozen screen.
bx=$(awk -v v="$((ax - PX + 240))" -v s="$s" 'BEGIN { printf "%d", v * s }')
by=$(awk -v v="$((ay - PY))" -v s="$s" 'BEGIN { printf "%d", v * s }')
button="$bx,$by,$(awk -v s="$s" 'BEGIN { printf "%d,%d", 120 * s, 52 * s }')"

sniff_at() { # DEVICE-X DEVICE-Y: sniffs, checks the frozen screen, picks that device pixel
  local tx=$1 ty=$2
  read -r lx ly < <(client_to_layout 300 25)
  wl_pointer move "$lx" "$ly"
  wl_wait_for 10 settled || wl_fail "the screen did not settle"
  dump before
  wl_pointer click left
  wait_pick_window
  local geometry
  geometry=$(wl_run swaymsg -t get_tree | jq -r --argjson id "$PICK_WINDOW" \
    'first(.. | objects | select(.id? == $id)) | .rect | "\(.x) \(.y) \(.width) \(.height)"')
  [ "$geometry" = "$PX $PY $PW $PH" ] || wl_fail "pick window at $geometry, expected $PX $PY $PW $PH"
  read -r lx ly < <(at_device "$tx" "$ty")
  wl_pointer move "$lx" "$ly"
  # The pick window is on screen once its preview square is: the dump then differs.
  wl_wait_for 5 'dump during && ! wl_run "$tool" diff "$WL_WORK/shots/before.ppm" "$WL_WORK/shots/during.ppm" "$button" >/dev/null' ||
    wl_fail "no preview square appeared"
  # The preview square sits within 70 device pixels of the pointer, on one side or the other.
  local square="$((tx - 70 * ${s%.*} - 70)),$((ty - 70 * ${s%.*} - 70)),$((140 * ${s%.*} + 140)),$((140 * ${s%.*} + 140))"
  local diff
  diff=$(wl_run "$tool" diff "$WL_WORK/shots/before.ppm" "$WL_WORK/shots/during.ppm" "$button" "$square") ||
    wl_fail "the frozen screen is not the screen as it was: $diff"
  local want
  want=$(dump_pixel before "$tx" "$ty")
  wl_pointer click left
  wait_pick_window_gone
  expect_panel "$want" "pick of device pixel $tx,$ty"
}

sniff_at $((DW - 1)) $((DH - 1))
sniff_at 0 0

calls=$(grep -c 'member=Screenshot' "$WL_WORK/log/screenshot-calls.log" || true)
case $way in
  copy) [ "$calls" -eq 0 ] || wl_fail "the portal was asked $calls times, the screen copy should serve" ;;
  portal) [ "$calls" -eq 2 ] || wl_fail "the portal was asked $calls times, expected 2" ;;
esac
! grep -q 'timed out' "$WL_WORK/log/sway.log" ||
  wl_fail "sway waited for a frame: $(grep 'timed out' "$WL_WORK/log/sway.log" | head -n 1)"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || wl_fail "exit code $APP_EXIT"
echo "sniff_layout_wayland_e2e ($way, layout $layout): passed"
