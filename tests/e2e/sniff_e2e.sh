#!/usr/bin/env bash
# A person sniffs colours off a 1920 x 1080 screen whose every pixel has a colour of its own:
# the pick window shows the screen unchanged with the preview square beside the pointer, a
# release of the left or the right button picks the pixel under the pointer, Escape does
# nothing and a close request from the window manager ends a sniff without a change. Another
# program's always-on-top window that changes during a sniff shows frozen too.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sniff_lib.sh"

sniff_xvfb -screen 0 1920x1080x24
"$XPROBE" pattern
exec {above_fd}< <(exec "$XPROBE" above 800 600 200 150 C0FFEE)
read -r -t 10 -u "$above_fd" ABOVE_WINDOW || fail "no always-on-top window"
wait_for 10 '[ "$(pixel 900 700)" = C0FFEE ]' || fail "the always-on-top window is not drawn"
start_app
# Out of the way of the pixels looked at below.
move_app 1500 100

click_sniff
wait_pick_window
read -r geometry < <("$XPROBE" geometry "$PICK_WINDOW")
[ "$geometry" = "0 0 1920 1080" ] || fail "pick window at $geometry"
expect_snapshot_memory during

# The square right of and below the pointer in the top-left quarter, left of and above it in
# the bottom-right one; the screen around it unchanged, and no trace where it was.
xdotool mousemove --sync 300 200
wait_for 5 '[ "$(rect_colour 311 211 48 48)" = "$(pattern_colour 300 200)" ]' ||
  fail "fill shows $(rect_colour 311 211 48 48), expected $(pattern_colour 300 200)"
[ "$(pixel 310 210)" != "$(pattern_colour 310 210)" ] || fail "frame corner not inverted"
[ "$(pixel 311 210)" = "$(pattern_colour 311 210)" ] || fail "frame not dotted"
xdotool mousemove --sync 1500 900
wait_for 5 '[ "$(rect_colour 1441 841 48 48)" = "$(pattern_colour 1500 900)" ]' ||
  fail "fill shows $(rect_colour 1441 841 48 48) after the move"
for p in "311 211" "335 235" "358 258" "310 210" "1000 500" "1500 900" "5 5" "1919 1079"; do
  set -- $p
  [ "$(pixel "$1" "$2")" = "$(pattern_colour "$1" "$2")" ] ||
    fail "pixel $1,$2 shows $(pixel "$1" "$2"), expected the screen's $(pattern_colour "$1" "$2")"
done

# The always-on-top window takes another colour: the frozen image, and the square over it,
# show the old one. (The frame's pixel 860,608, nearest the pointer, inverts the frozen one.)
# With the snapshot in the server the frozen image covers even a window raised now; without
# MIT-SHM the pick window is a plain full-screen window, and a raised window goes over it.
"$XPROBE" paint "$ABOVE_WINDOW" 5A1D0F
[ -n "${LUMIDROP_E2E_NO_SHM:-}" ] || xdotool windowraise "$ABOVE_WINDOW"
xdotool mousemove --sync 850 620
wait_for 5 '[ "$(rect_colour 861 561 48 48)" = C0FFEE ]' ||
  fail "fill over the always-on-top window shows $(rect_colour 861 561 48 48)"
[ "$(pixel 860 608)" = 3F0011 ] || fail "frame over the always-on-top window shows $(pixel 860 608)"
wait_for 5 '[ "$(pixel 900 700)" = C0FFEE ]' || fail "the always-on-top window shows live: $(pixel 900 700)"

# Left button over a known pixel.
xdotool mousemove --sync 1234 567 click 1
wait_pick_window_gone
expect_snapshot_memory after
expect_panel "$(pattern_colour 1234 567)" "left-button pick"
wait_for 5 '[ "$(pixel 900 700)" = 5A1D0F ]' ||
  fail "the always-on-top window did not take its new colour: $(pixel 900 700)"

# Right button, at the screen's last pixel.
click_sniff
wait_pick_window
xdotool mousemove --sync 1919 1079 click 3
wait_pick_window_gone
expect_panel "$(pattern_colour 1919 1079)" "right-button pick"

# Escape does nothing; a close request ends the sniff with the colour unchanged.
click_sniff
wait_pick_window
xdotool mousemove --sync 640 480
xdotool windowfocus "$PICK_WINDOW" 2>/dev/null || true
press_key Escape
sniff_goes_on 700 300 "$(pattern_colour 700 300)" "Escape"
"$XPROBE" close "$PICK_WINDOW"
wait_pick_window_gone
expect_snapshot_memory after
expect_panel "$(pattern_colour 1919 1079)" "after the close request"

# The program goes on as before and ends normally.
click_sniff
wait_pick_window
xdotool mousemove --sync 77 88 click 1
wait_pick_window_gone
expect_panel "$(pattern_colour 77 88)" "pick after a closed sniff"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
echo "sniff_e2e: passed"
