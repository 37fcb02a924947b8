#!/usr/bin/env bash
# The Windows program under Wine sniffs a screen whose every pixel has a colour of its own: the
# pick window covers the primary screen with the frozen image, and a release picks exactly the
# pixel under the pointer, at the corners and at odd pixels.
#   sniff_e2e.sh [PERCENT] [outputs]
#     PERCENT  the display scale Windows is set to (100 to 200; default 100)
#     outputs  two RandR outputs (Xorg's dummy driver), which Wine takes for two monitors: the
#              primary of 1280 x 1024 right of one of 1024 x 768 at the origin, the main window
#              on that one; without it, one screen of 1280 x 1024
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/sniff_lib.sh"
source "$(dirname "$0")/wine_lib.sh"

# Windows programs have no X process id of their own: the pick window is the one that is
# not the main window and covers the primary, which starts at root column $PRIMARY_X.
pick_window() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$w" = "$APP_WINDOW" ] && continue
    # At least the screen; whether exactly so is checked apart.
    read -r gx gy gw gh < <("$XPROBE" geometry "$w" 2>/dev/null) || continue
    [ "$gx" -le "$PRIMARY_X" ] && [ "$gy" -le 0 ] && [ $((gx + gw)) -ge $((PRIMARY_X + 1280)) ] &&
      [ $((gy + gh)) -ge 1024 ] && { echo "$w"; return 0; }
  done
  return 1
}

percent="${1:-100}"
if [ "${2:-}" = outputs ]; then
  start_xorg_dummy
  dummy_outputs 1024x768 1280x1024
  PRIMARY_X=1024
else
  start_xvfb -screen 0 1280x1024x24
  PRIMARY_X=0
fi
"$XPROBE" pattern
set_display_scale "$percent"
# sniff_lib.sh's scaled() turns the main window's logical client points into device pixels by
# this factor; it is not handed to the program (only exported QT_ variables are).
export -n QT_SCALE_FACTOR 2>/dev/null || true
QT_SCALE_FACTOR="$(awk -v p="$percent" 'BEGIN { print p / 100 }')"
start_app
# Wholly on the screen at every scale (356 x 231 at 200 % is 712 x 462), and on the primary
# above every point picked or probed but the top corners: the snapshot holds the main window
# too. On the other screen where there is one.
if [ "$PRIMARY_X" -gt 0 ]; then move_app 100 100; else move_app 540 100; fi
sleep 0.3

# Points of the primary, from its top left corner.
for point in "0 0" "1279 0" "0 1023" "1279 1023" "123 457" "777 733" "1001 999"; do
  read -r x y <<<"$point"
  x=$((PRIMARY_X + x))
  read -r bx by < <(client_device 300 25)
  click_at "$bx" "$by"
  wait_pick_window
  # Exactly the primary screen in device pixels, though the screen is 853.3 x 682.7 logical
  # pixels at 150 % and 731.4 x 585.1 at 175 %.
  wait_for 5 '[ "$("$XPROBE" geometry "$PICK_WINDOW")" = "$PRIMARY_X 0 1280 1024" ]' ||
    fail "at $percent %, the pick window is $("$XPROBE" geometry "$PICK_WINDOW"), not $PRIMARY_X 0 1280 1024"
  xdotool mousemove "$x" "$y" sleep 0.3
  # The frozen screen under the pick window, below the main window and away from the pointer
  # and its preview square; the last column and row too, which at 175 % lie past Qt's backing
  # store of the window.
  for probe in "3 1020" "1276 601" "641 777" "333 999" "1279 512" "640 1023"; do
    read -r px py <<<"$probe"
    px=$((PRIMARY_X + px))
    [ $(((px - x) * (px - x) + (py - y) * (py - y))) -gt $((250 * 250)) ] || continue
    want="$(pattern_colour "$px" "$py")"
    wait_for 5 '[ "$(pixel "$px" "$py")" = "$want" ]' ||
      fail "at $percent %, the pick window shows $(pixel "$px" "$py") at $px,$py, not $want"
  done
  click_at "$x" "$y"
  wait_pick_window_gone
  expect_panel "$(pattern_colour "$x" "$y")" "pick at $x,$y at $percent %"
done

close_app
wine_wait_exit
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
echo "wine sniff_e2e at $percent %${2:+ on two outputs}: passed"
