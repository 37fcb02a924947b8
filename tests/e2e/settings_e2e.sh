#!/usr/bin/env bash
# The settings file in the running program: a prepared file places the window and colours the
# swatches; a change made with real input is written back byte for byte at close.
source "$(dirname "$0")/lib.sh"

crlf() { printf '%s\r\n' "$@"; }
settings_file() { # COLOR WINPOSX WINPOSY
  crlf '<?xml version="1.0"?>' '<CONFIG>' \
    "  <root Color=\"$1\" Color1=\"#FF0000\" Color2=\"#00FF00\" Color3=\"#0000FF\" Color4=\"#FFFF00\" Color5=\"#00FFFF\" Color6=\"#FF00FF\" Color7=\"#ffffff\" Color8=\"#808080\" Color9=\"#123456\" Color10=\"#FEDCBA\" WinPosX=\"$2\" WinPosY=\"$3\"/>" \
    '</CONFIG>'
}

start_xvfb
mkdir -p "$E2E_WORK/cwd"
settings_file "#336699" 100 150 >"$E2E_WORK/cwd/lumidrop.cfg"
start_app

read -r x y w h < <(window_geometry)
[ "$x $y" = "100 150" ] || fail "window at $x,$y, expected 100,150"

# Each swatch's inside (away from its rounded corners) shows its stored colour.
lefts=(8 44 79 114 149 184 219 254 289 324)
colours=(FF0000 00FF00 0000FF FFFF00 00FFFF FF00FF FFFFFF 808080 123456 FEDCBA)
for i in "${!lefts[@]}"; do
  read -r sx sy < <(client_to_root $((lefts[i] + 6)) 174)
  wait_for 5 "[ \"\$(rect_colour $sx $sy 13 12)\" = ${colours[i]} ]" ||
    fail "swatch $((i + 1)) shows $(rect_colour "$sx" "$sy" 13 12), expected ${colours[i]}"
done
# The stored web code was applied to the panel.
read -r px py < <(client_to_root 252 91)
wait_for 5 '[ "$(rect_colour "$px" "$py" 96 59)" = 336699 ]' || fail "panel does not show #336699"

focus_app
click_client 200 144
press_key ctrl+a
type_text "#00AA55"
press_key Return
wait_for 5 '[ "$(rect_colour "$px" "$py" 96 59)" = 00AA55 ]' || fail "panel did not take #00AA55"

close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
# The written form, with the lower-case swatch text kept as it was stored.
settings_file "#00AA55" 100 150 >"$E2E_WORK/expected"
cmp "$E2E_WORK/expected" "$E2E_WORK/cwd/lumidrop.cfg" || {
  cat -A "$E2E_WORK/cwd/lumidrop.cfg" >&2
  fail "settings file differs"
}
echo "settings_e2e: passed"
