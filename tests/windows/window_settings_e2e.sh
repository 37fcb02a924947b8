#!/usr/bin/env bash
# The Windows program under Wine: the window with its fixed client area and title, a typed web
# code turning the panel orange, and the settings file written at close byte for byte as on
# Linux (CR LF), then read by a second run and replaced at its close.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/wine_lib.sh"

crlf() { printf '%s\r\n' "$@"; }
settings_file() { # COLOR
  crlf '<?xml version="1.0"?>' '<CONFIG>' \
    "  <root Color=\"$1\" Color1=\"#00FF00\" Color2=\"#FFFF00\" Color3=\"#FF6600\" Color4=\"#FF0000\" Color5=\"#800080\" Color6=\"#0000FF\" Color7=\"#00FFFF\" Color8=\"#800000\" Color9=\"#FFFFFF\" Color10=\"#000000\" WinPosX=\"200\" WinPosY=\"200\"/>" \
    '</CONFIG>'
}

panel() {
  read -r px py < <(client_to_root 252 91)
  rect_colour "$px" "$py" 96 59
}

# type_web CODE: selects all of TxtWeb (client 172,133 size 73x23), types over it and Enter.
type_web() {
  focus_app
  click_client 200 144
  press_key ctrl+a
  type_text "$1"
  press_key Return
  want=${1#\#}
  wait_for 10 '[ "$(panel)" = "$want" ]' || fail "panel shows $(panel), expected $1"
}

start_xvfb
start_app
read -r _ _ w h < <(window_geometry)
[ "$w $h" = "356 231" ] || fail "client area is ${w}x${h}"

type_web "#FF6600"
close_app
wine_wait_exit
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT after the first close"
settings_file "#FF6600" >"$E2E_WORK/expected"
cmp "$E2E_WORK/expected" "$E2E_WORK/cwd/lumidrop.cfg" || {
  cat -A "$E2E_WORK/cwd/lumidrop.cfg" >&2
  fail "first close: settings file differs from the Linux form"
}

# A second run starts from the file and replaces it at its close.
start_app
[ "$(panel)" = FF6600 ] || fail "second run: panel shows $(panel), not the stored #FF6600"
type_web "#00AA55"
close_app
wine_wait_exit
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT after the second close"
settings_file "#00AA55" >"$E2E_WORK/expected"
cmp "$E2E_WORK/expected" "$E2E_WORK/cwd/lumidrop.cfg" || {
  cat -A "$E2E_WORK/cwd/lumidrop.cfg" >&2
  fail "second close: settings file not replaced with the Linux form"
}
[ "$(ls -A "$E2E_WORK/cwd")" = lumidrop.cfg ] || fail "left behind: $(ls -A "$E2E_WORK/cwd")"
echo "wine window_settings_e2e: passed"
