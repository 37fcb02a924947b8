#!/usr/bin/env bash
# A person types a web code into the running program: the panel turns orange, the window keeps
# its fixed client size, and a close from the window manager ends the program normally.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_app

read -r _ _ w h < <(window_geometry)
[ "$w $h" = "356 231" ] || fail "client area is ${w}x${h}"

focus_app
# Select all of TxtWeb (client 172,133 size 73x23) and type over it.
click_client 200 144
press_key ctrl+a
type_text "#FF6600"
press_key Return

# The panel's inside (client 248,87 size 104x67, one-pixel border).
read -r px py < <(client_to_root 252 91)
wait_for 5 '[ "$(rect_colour "$px" "$py" 96 59)" = FF6600 ]' ||
  fail "panel shows $(rect_colour "$px" "$py" 96 59), expected FF6600"

close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT after a normal close"
echo "editor_e2e: passed"
