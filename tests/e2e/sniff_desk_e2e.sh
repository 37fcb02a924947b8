#!/usr/bin/env bash
# Sniffing on a desk of two screens side by side, the primary on the right (RandR monitors on
# one Xvfb screen: Xinerama cannot make any screen but the first primary), at the desktop scale
# given in LUMIDROP_E2E_SCALE. The pick window covers the primary only, shows it device pixel
# for device pixel, and picks the device pixel under the pointer: odd ones too, with or without
# a move. A drag onto the other screen picks nothing, reports nothing and keeps the sniff open.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sniff_lib.sh"

export QT_SCALE_FACTOR=${LUMIDROP_E2E_SCALE:-1}
# Primary 2400 x 1200 at (1280, 0): whole logical pixels at scales 1, 1.25, 1.5 and 2.
sniff_xvfb -screen 0 3680x1200x24
xrandr --setmonitor '*RIGHT' 2400/635x1200/318+1280+0 screen >/dev/null
xrandr --setmonitor LEFT 1280/338x1024/270+0+0 none >/dev/null
"$XPROBE" pattern
start_app
# The main window on the left screen, where every scale leaves room for it.
move_app 100 100

# Root pixel x, y of the primary is snapshot pixel x - 1280, y.
click_sniff
wait_pick_window
read -r geometry < <("$XPROBE" geometry "$PICK_WINDOW")
[ "$geometry" = "1280 0 2400 1200" ] || fail "pick window at $geometry, expected the primary"
expect_snapshot_memory during

# Snapshot pixel 1001, 333 (odd): left half and top half, so the square is right and below.
xdotool mousemove --sync 2281 333
wait_for 5 '[ "$(rect_colour 2292 344 48 48)" = "$(pattern_colour 2281 333)" ]' ||
  fail "fill shows $(rect_colour 2292 344 48 48), expected $(pattern_colour 2281 333)"
for p in "2281 333" "1280 0" "3679 1199" "1281 1" "2291 343" "3000 900"; do
  set -- $p
  want=$(pattern_colour "$1" "$2")
  [ "$1 $2" != "2291 343" ] || want=$(printf '%06X' $((0x$want ^ 0xFFFFFF)))
  [ "$(pixel "$1" "$2")" = "$want" ] ||
    fail "pixel $1,$2 shows $(pixel "$1" "$2"), expected $want"
done
xdotool click 1
wait_pick_window_gone
expect_panel "$(pattern_colour 2281 333)" "pick at an odd device pixel"
expect_snapshot_memory after

# No move at all: the pointer rests on an odd pixel while Sniff is pressed from the keyboard.
xdotool mousemove --sync 3277 1155
focus_app
press_key space
wait_pick_window
xdotool click 3
wait_pick_window_gone
expect_panel "$(pattern_colour 3277 1155)" "pick without a move"

# The last device pixel of the primary.
click_sniff
wait_pick_window
xdotool mousemove --sync 3679 1199 click 2
wait_pick_window_gone
expect_panel "$(pattern_colour 3679 1199)" "pick at the last pixel"

# Dragged onto the left screen with the button held: no square, the release there picks
# nothing and the sniff goes on; back on the primary a click picks.
click_sniff
wait_pick_window
xdotool mousemove --sync 2000 500 mousedown 1
sniff_goes_on 1500 500 "$(pattern_colour 1500 500)" "drag on the primary"
xdotool mousemove --sync 600 500
wait_for 5 '[ "$(rect_colour 1511 511 48 48)" = mixed ]' || fail "the square stayed after leaving the primary"
xdotool mouseup 1
sniff_goes_on 2600 700 "$(pattern_colour 2600 700)" "release off the primary"
[ "$("$XPROBE" windows "$E2E_APP_PID" | wc -l)" -eq 2 ] || fail "a box appeared"
expect_panel "$(pattern_colour 3679 1199)" "release off the primary"
xdotool click 1
wait_pick_window_gone
expect_panel "$(pattern_colour 2600 700)" "pick after coming back"

close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
echo "sniff_desk_e2e (scale $QT_SCALE_FACTOR): passed"
