#!/usr/bin/env bash
# A person drags colours between the swatches and the panel with the real pointer: a swatch
# dropped on the panel becomes the current colour, the panel dropped on a swatch colours it
# (and the settings file keeps that colour, whatever text the web code field holds), Escape
# cancels a drag, and a right-button press marks a swatch without dragging it.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_app
focus_app

SWATCH_LEFTS=(0 8 44 79 114 149 184 219 254 289 324) # Color1..Color10, top 168, 25 x 24

# drag_client FROM_X FROM_Y TO_X TO_Y [BUTTON] [KEY]: press, move in small steps, optionally
# press KEY while still holding the button, release. The pauses pace the pointer as a hand
# moves it; what the drag did is waited for on the screen afterwards.
drag_client() {
  local sx sy tx ty i
  read -r sx sy < <(client_to_root "$1" "$2")
  read -r tx ty < <(client_to_root "$3" "$4")
  # No --sync: it waits for a motion event that never comes when the pointer is already there.
  xdotool mousemove "$sx" "$sy"
  sleep 0.1
  xdotool mousedown "${5:-1}"
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove "$((sx + (tx - sx) * i / 8))" "$((sy + (ty - sy) * i / 8))"
    sleep 0.08
  done
  sleep 0.2
  if [ -n "${6:-}" ]; then
    press_key "$6"
    sleep 0.2
  fi
  xdotool mouseup "${5:-1}"
}

swatch_centre() { echo "$((SWATCH_LEFTS[$1] + 12)) 180"; }
panel_centre() { echo "300 120"; }

# The panel's inside (client 248,87 size 104x67, one-pixel border).
panel_colour() {
  local px py
  read -r px py < <(client_to_root 252 91)
  rect_colour "$px" "$py" 96 59
}
# A swatch's inside, clear of its outline.
swatch_colour() {
  local sx sy
  read -r sx sy < <(client_to_root "$((SWATCH_LEFTS[$1] + 2))" 170)
  rect_colour "$sx" "$sy" 21 20
}
# The swatch's top pixel row: one colour unless the dotted outline runs through it.
outlined() {
  local sx sy
  read -r sx sy < <(client_to_root "${SWATCH_LEFTS[$1]}" 168)
  [ "$(rect_colour "$sx" "$sy" 25 1)" = mixed ]
}

expect_panel() {
  local want=$1
  wait_for 5 '[ "$(panel_colour)" = "$want" ]' || fail "$2: panel shows $(panel_colour), expected $want"
}

expect_panel 000000 "at start"
wait_for 5 '[ "$(swatch_colour 4)" = FF0000 ]' || fail "Color4 shows $(swatch_colour 4)"
for k in 1 2 3 4 5 6 7 8 9 10; do ! outlined "$k" || fail "Color$k outlined at start"; done

# Color4 onto the panel: red becomes the current colour, and the press marked Color4.
drag_client $(swatch_centre 4) $(panel_centre)
expect_panel FF0000 "Color4 dropped on the panel"
outlined 4 || fail "Color4 not outlined after its drag"

# The panel onto Color7, with #123456 typed as the current colour.
click_client 200 144
press_key ctrl+a
type_text "#123456"
press_key Return
expect_panel 123456 "typed #123456"
drag_client $(panel_centre) $(swatch_centre 7)
wait_for 5 '[ "$(swatch_colour 7)" = 123456 ]' || fail "Color7 shows $(swatch_colour 7) after the panel's drop"
outlined 4 || fail "the panel's drop moved the outline"

# Typing not applied with Enter ("#12") plays no part: Color8 takes the panel's colour and
# the settings file will keep that colour's code for it.
click_client 200 144
press_key ctrl+a
type_text "#12"
drag_client $(panel_centre) $(swatch_centre 8)
wait_for 5 '[ "$(swatch_colour 8)" = 123456 ]' || fail "Color8 shows $(swatch_colour 8) after the panel's drop"

# Escape during a drag of Color3 (#FF6600 by default) drops nothing; the same drag without
# Escape does.
drag_client $(swatch_centre 3) $(panel_centre) 1 Escape
app_settled
[ "$(panel_colour)" = 123456 ] || fail "Color3 dropped after Escape: panel shows $(panel_colour)"
drag_client $(swatch_centre 3) $(panel_centre)
expect_panel FF6600 "Color3 dropped on the panel"

# A right-button press on Color1 marks it but drags nothing.
drag_client $(swatch_centre 1) $(panel_centre) 3
app_settled
[ "$(panel_colour)" = FF6600 ] || fail "Color1 moved with the right button: panel shows $(panel_colour)"
wait_for 5 'outlined 1' || fail "Color1 not outlined after a right-button press"
! outlined 3 || fail "Color3 still outlined after Color1 was pressed"

close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT after a normal close"
cfg="$E2E_WORK/cwd/lumidrop.cfg"
for key in Color7 Color8; do
  stored=$(grep -o "$key=\"[^\"]*\"" "$cfg") || fail "no $key in the settings file"
  [ "$stored" = "$key=\"#123456\"" ] || fail "settings file holds $stored"
done

# The next start shows the dropped colours again.
start_app
for k in 7 8; do
  wait_for 5 '[ "$(swatch_colour $k)" = 123456 ]' || fail "Color$k shows $(swatch_colour $k) after a restart"
done
close_app
wait_app_exit 10
echo "swatches_e2e: passed"
