#!/usr/bin/env bash
# The Windows program under Wine sniffs a screen whose every pixel has a colour of its own: the
# pick window covers the screen and a release picks exactly the pixel under the pointer.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/sniff_lib.sh"
source "$(dirname "$0")/wine_lib.sh"

# Windows programs have no X process id of their own: the pick window is the one that is
# neither the main window nor Wine's desktop, and covers the screen.
pick_window() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$w" = "$APP_WINDOW" ] && continue
    [ "$("$XPROBE" geometry "$w" 2>/dev/null)" = "0 0 1280 1024" ] && { echo "$w"; return 0; }
  done
  return 1
}

start_xvfb -screen 0 1280x1024x24
"$XPROBE" pattern
start_app
move_app 900 100
sleep 0.3

for point in "123 456" "1000 900" "1279 1023"; do
  set -- $point
  read -r bx by < <(client_to_root 300 25)
  click_at "$bx" "$by"
  wait_pick_window
  xdotool mousemove "$1" "$2" sleep 0.3
  # The screen under the pick window is shown unchanged.
  [ "$(pixel 5 5)" = "$(pattern_colour 5 5)" ] || fail "pick window shows $(pixel 5 5) at 5,5"
  click_at "$1" "$2"
  wait_pick_window_gone
  expect_panel "$(pattern_colour "$1" "$2")" "pick at $1,$2"
done

close_app
wine_wait_exit
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
echo "wine sniff_e2e: passed"
