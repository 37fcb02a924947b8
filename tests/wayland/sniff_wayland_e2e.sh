#!/usr/bin/env bash
# A person sniffs under Wayland (on sway, through the compositor's screen copy; the portal's
# path is sniff_layout_wayland_e2e.sh's) off an output whose every device pixel has a colour of
# its own: the pick window covers the output with the snapshot (the main window in it as it
# was) and the preview square beside the pointer, Escape does nothing, a release of any button
# picks the pixel under the pointer, also without a move, and a close request ends a sniff
# without a change. With "xwayland" the session also has Xwayland, as real ones do, and Qt
# chooses its platform itself: it must still run, and sniff, as a Wayland client.
# Usage: sniff_wayland_e2e.sh [SCALE] [xwayland]
source "$(dirname "$0")/app.sh"

if [ "${2:-}" = xwayland ]; then
  wl_stack_start --size 1280x1024 --scale "${1:-1}" --xwayland
  APP_ENV=(-u QT_QPA_PLATFORM)
else
  wl_stack_start --size 1280x1024 --scale "${1:-1}"
fi
s=$WL_SCALE
# Layout size of the output.
W=$((1280 / s)) H=$((1024 / s))
start_pattern
start_app
[ "$(app_shell)" = xdg_shell ] || wl_fail "the program is a $(app_shell) client, not a Wayland one"
read -r ax ay aw ah <<<"$APP_RECT"
before=$(panel_colour)

click_sniff
wait_pick_window
read -r geometry < <(wl_run swaymsg -t get_tree |
  jq -r --argjson id "$PICK_WINDOW" 'first(.. | objects | select(.id? == $id)) | .rect | "\(.x) \(.y) \(.width) \(.height)"')
[ "$geometry" = "0 0 $W $H" ] || wl_fail "pick window at $geometry, expected the whole output"

# The square right of and below the pointer in the top-left quarter: its fill shows the
# pixel under the pointer, the frame inverts its corner, and the rest is the screen as it was.
px=$((100 / s)) py=$((150 / s))
wl_pointer move "$px" "$py"
dx=$((px * s)) dy=$((py * s))
fill() { device_rect_colour $((dx + 11)) $((dy + 11)) 48 48; }
wl_wait_for 5 '[ "$(fill)" = "$(wl_pattern_colour $dx $dy)" ]' ||
  wl_fail "fill shows $(fill), expected $(wl_pattern_colour $dx $dy)"
[ "$(wl_pixel $(((dx + 10) / s)) $(((dy + 10) / s)))" != "$(wl_pattern_colour $((dx + 10)) $((dy + 10)))" ] ||
  wl_fail "frame corner not inverted"
for p in "5 5" "$((W - 1)) $((H - 1))" "$((W / 2)) 3"; do
  set -- $p
  [ "$(wl_pixel "$1" "$2")" = "$(wl_pattern_colour $(($1 * s)) $(($2 * s)))" ] ||
    wl_fail "pixel $1,$2 shows $(wl_pixel "$1" "$2"), expected the screen's"
done
[ "$(panel_colour)" = "$before" ] || wl_fail "the snapshot does not show the main window as it was"

# Escape does nothing: the pick window has the keyboard (wait_pick_window), and the moves
# after the key reach the program after it, so a square that follows them shows the sniff
# went on past the key.
wl_key Escape

# Left button over a known pixel, through a move that flips the square to the other side; at
# a scale above 1 the pointer rests inside a device pixel, not on its edge.
tx=$((W - 46)) ty=$((H - 57))
wl_pointer move $((W / 2)) $((H / 2)) wait 30 move "$tx.5" "$ty.5"
tdx=$(awk -v v="$tx.5" -v s="$s" 'BEGIN { printf "%d", v * s }')
tdy=$(awk -v v="$ty.5" -v s="$s" 'BEGIN { printf "%d", v * s }')
wl_wait_for 5 '[ "$(device_rect_colour $((tdx - 59)) $((tdy - 59)) 48 48)" = "$(wl_pattern_colour $tdx $tdy)" ]' || {
  pick_window >/dev/null || wl_fail "Escape ended the sniff"
  wl_fail "the square did not follow the pointer to the bottom-right quarter"
}
pick_window >/dev/null || wl_fail "Escape ended the sniff"
wl_pointer click left
wait_pick_window_gone
expect_panel "$(wl_pattern_colour "$tdx" "$tdy")" "left-button pick"

# Right button without any move: the pixel under the pointer where the sniff started.
click_sniff
wait_pick_window
under=$(wl_pixel $((ax + 300)) $((ay + 25)))
wl_pointer click right
wait_pick_window_gone
expect_panel "$under" "right-button pick without a move"

# A close request from the compositor ends the sniff with the colour unchanged.
click_sniff
wait_pick_window
wl_pointer move 3 3
wl_run swaymsg "[con_id=$PICK_WINDOW] kill" >/dev/null
wait_pick_window_gone
expect_panel "$under" "after the close request"

# The program goes on as before and ends normally.
click_sniff
wait_pick_window
wl_pointer move 0 0 wait 30 click middle
wait_pick_window_gone
expect_panel "$(wl_pattern_colour 0 0)" "middle-button pick at the first pixel"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || wl_fail "exit code $APP_EXIT"
echo "sniff_wayland_e2e (scale $s): passed"
