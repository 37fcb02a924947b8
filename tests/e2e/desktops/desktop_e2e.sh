#!/usr/bin/env bash
# Sniffing on a real desktop: the window manager named in LUMIDROP_E2E_DESKTOP with panels at
# the top and the bottom, another program's always-on-top window, and a second screen right of
# the primary where the window manager can see it as Qt does (wm_lib.sh). The pick window covers exactly the primary, above everything, out of the
# taskbar; the frozen image is the screen as it was, with Sniff drawn released; a release
# anywhere on the primary, under the panels too, picks that very pixel; afterwards Lumidrop is
# the active window with the focus where it was. The main window keeps its size against the
# window manager's resize and maximise requests, and its stored place round-trips exactly.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../sniff_lib.sh"
source "$(dirname "$0")/wm_lib.sh"

# A failure shows what the program said.
fail() {
  echo "FAIL: $*" >&2
  [ ! -s "$E2E_WORK/app.log" ] || sed 's/^/  lumidrop: /' "$E2E_WORK/app.log" >&2
  [ ! -s "$E2E_WORK/desktop.log" ] || tail -n 20 "$E2E_WORK/desktop.log" | sed 's/^/  desktop: /' >&2
  exit 1
}

DESKTOP=${LUMIDROP_E2E_DESKTOP:?}
panel_from_window_under_mutter "$DESKTOP"
start_desktop_xvfb "$DESKTOP"
start_desktop "$DESKTOP"
ABOVE_COLOUR=C0FFEE
ABOVE_LATER=5A1D0F
exec {above_fd}< <(exec "$XPROBE" above 1500 300 200 150 $ABOVE_COLOUR 2>>"$E2E_WORK/desktop.log")
read -r -t 10 -u "$above_fd" ABOVE_WINDOW || fail "no always-on-top window"
wait_for 10 '[ "$(pixel 1600 375)" = "$ABOVE_COLOUR" ]' || fail "the always-on-top window is not drawn"

# close_and_check X Y: closes the main window; the file must hold the place it was started at.
close_and_check() {
  close_app
  wait_app_exit 10
  [ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
  [ "$(stored_position)" = "$1 $2" ] || fail "stored position $(stored_position), started at $1 $2"
}
active_is_app() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$APP_WINDOW" ]; }
expect_active() {
  wait_for 5 active_is_app || fail "$1: the active window is $(xdotool getactivewindow 2>/dev/null), not Lumidrop"
}
# The pick window's state: full screen, above, in no taskbar or pager.
expect_pick_window() {
  local state s
  wait_for 5 '[ "$("$XPROBE" geometry "$PICK_WINDOW")" = "0 0 $PRIMARY_W $PRIMARY_H" ]' ||
    fail "$1: pick window at $("$XPROBE" geometry "$PICK_WINDOW")"
  state=$(xprop -id "$PICK_WINDOW" _NET_WM_STATE)
  for s in FULLSCREEN SKIP_TASKBAR SKIP_PAGER; do
    [[ $state == *_NET_WM_STATE_$s* ]] || fail "$1: pick window state lacks $s: $state"
  done
}
# remember X Y...: the screen's pixels, read before a sniff once the desktop has drawn all that
# was due (desktop_settled).
declare -A BEFORE
remember() { local p; for p in "$@"; do set -- $p; BEFORE[$p]=$(pixel "$1" "$2"); done; }
# A sniff's square follows the pointer to these points, where the desktop shows its pattern.
READY="400 500"
AGAIN="440 520"
# stacking: the window manager's stacking order, bottom first, to tell what took a click.
stacking() {
  local w
  echo "pointer: $(xdotool getmouselocation); active: $(xdotool getactivewindow 2>/dev/null)"
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
    echo "$w $(xprop -id "$w" WM_CLASS | cut -d= -f2) $(xprop -id "$w" _NET_WM_STATE | cut -d= -f2)"
  done
}
# pick_at X Y BUTTON WHAT: the release there ends the sniff with that pixel as it was.
pick_at() {
  # The square shows the pick window on the screen, with the pointer its own.
  sniff_goes_on $READY "$(pattern_colour $READY)" "$4"
  xdotool mousemove --sync "$1" "$2" click "$3"
  wait_for 10 '! pick_window >/dev/null' || { stacking >&2; fail "$4: the sniff did not end"; }
  expect_panel "${BEFORE[$1 $2]}" "$4"
  expect_active "after $4"
}

# ---- the main window on the primary, between the panels ---------------------------------
write_position 700 400
start_app
wait_for 10 '[ "$(frame_origin)" = "700 400" ]' || fail "main window placed at $(frame_origin)"
# KWin lets the first key event after its start go by.
press_key shift

# Resize and maximise requests, as pagers and wmctrl send them, leave the size alone.
read -r _ _ ww wh < <(window_geometry)
[ "$ww x $wh" = "356 x 231" ] || fail "main window is $ww x $wh"
wmctrl -i -r "$APP_WINDOW" -e 0,-1,-1,700,500
wmctrl -i -r "$APP_WINDOW" -b add,maximized_vert,maximized_horz
xdotool windowsize "$APP_WINDOW" 640 480
wm_settled
read -r _ _ ww wh < <(window_geometry)
[ "$ww x $wh" = "356 x 231" ] || fail "resize request: main window is now $ww x $wh"
wmctrl -i -r "$APP_WINDOW" -b remove,maximized_vert,maximized_horz
wait_for 10 '[ "$(frame_origin)" = "700 400" ]' || fail "main window moved to $(frame_origin)"

CORNERS=("0 0" "$((PRIMARY_W - 1)) 0" "0 $((PRIMARY_H - 1))" "$((PRIMARY_W - 1)) $((PRIMARY_H - 1))")
SAMPLES=("${CORNERS[@]}" "1600 375" "400 540" "1900 5" "20 1075")
[ -n "$TOP_PROBE" ] && SAMPLES+=("$TOP_PROBE")
[ -n "$BOTTOM_PROBE" ] && SAMPLES+=("$BOTTOM_PROBE")
# square_frame X Y: the pixel of the preview square's dotted frame nearest a pointer at X, Y on
# the primary that the frame inverts (it is 50 x 50, 10 pixels off the pointer, and inverts the
# pixels whose column and row add up to an even number).
square_frame() {
  local cx cy step
  if [ $((2 * $1)) -ge $PRIMARY_W ]; then cx=$(($1 - 11)); else cx=$(($1 + 10)); fi
  if [ $((2 * $2)) -ge $PRIMARY_H ]; then cy=$(($2 - 11)) step=-1; else cy=$(($2 + 10)) step=1; fi
  [ $(((cx + cy) % 2)) -eq 0 ] || cy=$((cy + step))
  echo "$cx $cy"
}
# Where the square goes during the first sniff: over both panels and the always-on-top window.
SQUARE_PROBES=("1900 5" "20 1075" "1560 360")
[ -n "$TOP_PROBE" ] && SQUARE_PROBES+=("$TOP_PROBE")
[ -n "$BOTTOM_PROBE" ] && SQUARE_PROBES+=("$BOTTOM_PROBE")
for p in "${SQUARE_PROBES[@]}"; do SAMPLES+=("$p" "$(square_frame $p)"); done
# Sniff pressed from the keyboard with the pointer away, so that no hover highlight comes and
# goes: the snapshot must show it as it looks released, as it looks again after the sniff.
read -r bx by < <(client_device 250 10)
xdotool mousemove --sync 100 100
expect_active "at start"
desktop_settled
remember "${SAMPLES[@]}"
[ "${BEFORE[1560 360]}" = "$ABOVE_COLOUR" ] && [ "${BEFORE[$(square_frame 1560 360)]}" = "$ABOVE_COLOUR" ] ||
  fail "the always-on-top window does not lie under the square's probe"
button_look=$("$XPROBE" sum "$bx" "$by" 100 31)

press_key space
wait_pick_window
expect_pick_window "first sniff"
sniff_goes_on $READY "$(pattern_colour $READY)" "first sniff"
frozen_look=$("$XPROBE" sum "$bx" "$by" 100 31)
for p in "${SAMPLES[@]}"; do
  set -- $p
  wait_for 5 "[ \"\$(pixel $1 $2)\" = '${BEFORE[$p]}' ]" ||
    fail "frozen image at $p shows $(pixel "$1" "$2"), the screen showed ${BEFORE[$p]}"
done
# The always-on-top window takes another colour now: where it showed live over the pick window,
# the screen would show that. The preview square shows over both panels and that window: its
# fill, and its dotted frame inverting the frozen pixels.
"$XPROBE" paint "$ABOVE_WINDOW" $ABOVE_LATER
inverted() { printf '%06X\n' $((0x$1 ^ 0xFFFFFF)); }
for p in "${SQUARE_PROBES[@]}"; do
  set -- $p
  read -r cx cy < <(square_frame "$1" "$2")
  # Only the square inverts a pixel (its fill may match what lies under it).
  xdotool mousemove --sync "$1" "$2"
  wait_for 5 "[ \"\$(pixel $cx $cy)\" = $(inverted "${BEFORE[$cx $cy]}") ]" ||
    fail "square at $p: its frame at $cx,$cy shows $(pixel "$cx" "$cy"), not the frozen ${BEFORE[$cx $cy]} inverted"
  read -r fx fy < <(square_fill "$1" "$2")
  [ "$(rect_colour "$fx" "$fy" 48 48)" = "${BEFORE[$p]}" ] ||
    fail "square at $p: its fill shows $(rect_colour "$fx" "$fy" 48 48), the screen showed ${BEFORE[$p]}"
done
[ "$(pixel 1600 375)" = "$ABOVE_COLOUR" ] ||
  fail "the always-on-top window shows live over the frozen image: $(pixel 1600 375)"
pick_at 0 0 1 "pick at 0,0"
wait_for 5 '[ "$(pixel 1600 375)" = $ABOVE_LATER ]' ||
  fail "the always-on-top window did not take its new colour: $(pixel 1600 375)"
# As it looked just before, or as it looks once the sniff is over: the program may not have
# drawn the window's activation yet when the desktop settled.
[ "$frozen_look" = "$button_look" ] ||
  wait_for 5 '[ "$("$XPROBE" sum "$bx" "$by" 100 31)" = "$frozen_look" ]' ||
  fail "Sniff is not drawn released in the snapshot"

# sniff_pick X Y BUTTON WHAT [key]: a sniff started with a click on Sniff, or with Space on the
# focused button, picks at X, Y the pixel the screen showed at the start.
sniff_pick() {
  desktop_settled
  remember "$1 $2"
  if [ "${5:-}" = key ]; then press_key space; else click_sniff; fi
  wait_pick_window
  expect_pick_window "$4"
  pick_at "$1" "$2" "$3" "$4"
}
# From the keyboard: the focus is back on the button.
sniff_pick "$((PRIMARY_W - 1))" "$((PRIMARY_H - 1))" 3 "pick at the last pixel" key
sniff_pick "$((PRIMARY_W - 1))" 0 1 "pick at the top right corner"
sniff_pick 0 "$((PRIMARY_H - 1))" 2 "pick at the bottom left corner" key
sniff_pick 1600 375 1 "pick over the always-on-top window"
for p in "$TOP_PROBE" "$BOTTOM_PROBE"; do
  [ -n "$p" ] || continue
  set -- $p
  sniff_pick "$1" "$2" 1 "pick under a panel at $p"
done

# Keys do nothing; the window manager's close ends the sniff with the colour unchanged.
picked=$(panel_colour)
press_key space
wait_pick_window
xdotool mousemove --sync 640 480
press_key Escape
sniff_goes_on $AGAIN "$(pattern_colour $AGAIN)" "Escape"
wmctrl -i -c "$PICK_WINDOW"
wait_pick_window_gone
expect_panel "$picked" "after the close request"
expect_active "after the close request"
sniff_pick 400 540 1 "pick after a closed sniff" key
close_and_check 700 400

# ---- the main window elsewhere: on the second screen where there is one ----------------
if [ -n "$SECOND_SCREEN" ]; then X=2300 Y=500; else X=1200 Y=600; fi
write_position $X $Y
start_app
wait_for 10 '[ "$(frame_origin)" = "$X $Y" ]' || fail "main window placed at $(frame_origin)"
press_key shift
desktop_settled
remember "100 100"
click_sniff
wait_pick_window
expect_pick_window "sniff with the main window at $X,$Y"
if [ -n "$SECOND_SCREEN" ]; then
  # A release over the second screen, once the pick window has the pointer, picks nothing and
  # the sniff goes on.
  sniff_goes_on $READY "$(pattern_colour $READY)" "before a release off the primary"
  xdotool mousemove --sync $((PRIMARY_W + 200)) 700 click 1
  sniff_goes_on $AGAIN "$(pattern_colour $AGAIN)" "a release off the primary"
fi
pick_at 100 100 1 "pick with the main window at $X,$Y"
close_and_check $X $Y

# Once more: no drift from one run to the next.
start_app
wait_for 10 '[ "$(frame_origin)" = "$X $Y" ]' || fail "main window placed at $(frame_origin) on the second run"
close_and_check $X $Y
echo "desktop_e2e ($DESKTOP): passed"
