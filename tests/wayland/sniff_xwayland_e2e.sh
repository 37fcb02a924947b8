#!/usr/bin/env bash
# A person sniffs with Qt on X11 inside a Wayland session (sway with Xwayland, the program
# started with QT_QPA_PLATFORM=xcb, as where Qt's Wayland plugin is missing): the pick window
# is an X11 window, Xwayland's root window is black, and the snapshot must still be the
# screen, from the compositor's screen copy or (with it hidden) the desktop portal. At scale 2
# Xwayland's screen has the output's logical size, and each X11 pixel shows and picks the
# first device pixel inside it. With the screen copy, the program has no session bus, so the
# portal cannot stand in for it; with neither, a sniff ends in the failure box.
# Usage: sniff_xwayland_e2e.sh SCALE copy|portal
source "$(dirname "$0")/app.sh"

s=${1:-1} way=${2:-copy}
[ "$way" = portal ] && export LUMIDROP_HIDE_SCREENCOPY=1
wl_stack_start --size 1280x1024 --scale "$s" --xwayland
# Layout size of the output: Xwayland's screen, in X11 pixels.
W=$((1280 / s)) H=$((1024 / s))
start_pattern
APP_ENV=(QT_QPA_PLATFORM=xcb)
[ "$way" = portal ] || APP_ENV+=("DBUS_SESSION_BUS_ADDRESS=unix:path=$WL_WORK/no-bus")
start_app
[ "$(app_shell)" = xwayland ] || wl_fail "the program is a $(app_shell) client, not an X11 one"
read -r ax ay aw ah <<<"$APP_RECT"

# The screen as the pattern shows it at X11 pixel (x, y): its first device pixel.
shown() { wl_pattern_colour $(($1 * s)) $(($2 * s)); }
outside_app() { [ "$1" -lt "$ax" ] || [ "$1" -ge $((ax + aw)) ] || [ "$2" -lt "$ay" ] || [ "$2" -ge $((ay + ah)) ]; }

# pick_at X Y WANT: one sniff, picked with the left button at layout point (X, Y) (fractions
# allowed); the panel must then show WANT.
pick_at() {
  click_sniff
  wait_pick_window
  wl_pointer move "$1" "$2" wait 30 click left
  wait_pick_window_gone
  expect_panel "$3" "pick at $1,$2"
}

before=$(panel_colour)
click_sniff
wait_pick_window
read -r geometry < <(wl_run swaymsg -t get_tree |
  jq -r --argjson id "$PICK_WINDOW" 'first(.. | objects | select(.id? == $id)) | .rect | "\(.x) \(.y) \(.width) \(.height)"')
[ "$geometry" = "0 0 $W $H" ] || wl_fail "pick window at $geometry, expected the whole output"
# The frozen screen: the pattern at corners, edges and odd pixels, not black and not shifted,
# and the main window as it was.
for p in "0 0" "1 1" "$((W - 1)) $((H - 1))" "$((W - 1)) 0" "0 $((H - 1))" "$((W / 2 + 1)) 3" \
  "7 $((H / 2 + 1))" "$((W - 5)) $((H / 2 - 3))" "101 77"; do
  set -- $p
  outside_app "$1" "$2" || continue
  [ "$(wl_pixel "$1" "$2")" = "$(shown "$1" "$2")" ] ||
    wl_fail "frozen screen at $1,$2 shows $(wl_pixel "$1" "$2"), expected $(shown "$1" "$2")"
done
[ "$(panel_colour)" = "$before" ] || wl_fail "the snapshot does not show the main window as it was"

# The square beside the pointer shows the pixel under it.
px=101 py=77
wl_pointer move "$px" "$py"
fill() { wl_rect_colour $((px + 11)) $((py + 11)) 48 48; }
wl_wait_for 5 '[ "$(fill)" = "$(shown $px $py)" ]' || wl_fail "fill shows $(fill), expected $(shown $px $py)"

# Right button without a move: the pixel under the pointer where the sniff started (Sniff).
under=$(wl_pixel $((ax + 300)) $((ay + 25)))
wl_pointer move $((ax + 300)) $((ay + 25)) wait 30 click right
wait_pick_window_gone
expect_panel "$under" "right-button pick without a move"

# Corners and odd pixels; a pointer inside an X11 pixel picks that pixel's colour.
pick_at 0 0 "$(shown 0 0)"
pick_at $((W - 1)) $((H - 1)) "$(shown $((W - 1)) $((H - 1)))"
pick_at $((W - 1)).5 0.5 "$(shown $((W - 1)) 0)"
pick_at 3 $((H - 1)) "$(shown 3 $((H - 1)))"
pick_at 333.5 $((H - 57)).5 "$(shown 333 $((H - 57)))"

close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || wl_fail "exit code $APP_EXIT"

# Neither the screen copy nor the portal: the failure box, never a black snapshot.
if [ "$way" = copy ]; then
  APP_ENV+=(LUMIDROP_HIDE_SCREENCOPY=1)
  start_app
  failure_box() {
    wl_run swaymsg -t get_tree | jq -e --argjson pid "$APP_PID" \
      'first(.. | objects | select(.pid? == $pid and .name? == "Lumidrop" and .visible?))' >/dev/null
  }
  click_sniff
  wl_wait_for 10 failure_box || wl_fail "no failure box without a screen copy or a portal"
  ! pick_window >/dev/null || wl_fail "a pick window opened without a snapshot"
  wl_key Return
  wl_wait_for 5 '! failure_box' || wl_fail "OK did not close the failure box"
  close_app
  wait_app_exit 10
  [ "$APP_EXIT" -eq 0 ] || wl_fail "exit code $APP_EXIT after the failure"
fi
echo "sniff_xwayland_e2e (scale $s, $way): passed"
