#!/usr/bin/env bash
# Under Wayland the program cannot know where its window is: the close keeps the position that
# the settings file holds (saved by a session under X11), or writes the defaults when it holds
# none, while everything else is written as under X11.
source "$(dirname "$0")/app.sh"

crlf() { printf '%s\r\n' "$@"; }
settings_file() { # COLOR WINPOSX WINPOSY
  crlf '<?xml version="1.0"?>' '<CONFIG>' \
    "  <root Color=\"$1\" Color1=\"#FF0000\" Color2=\"#00FF00\" Color3=\"#0000FF\" Color4=\"#FFFF00\" Color5=\"#00FFFF\" Color6=\"#FF00FF\" Color7=\"#FFFFFF\" Color8=\"#808080\" Color9=\"#123456\" Color10=\"#FEDCBA\" WinPosX=\"$2\" WinPosY=\"$3\"/>" \
    '</CONFIG>'
}

# set_colour WEBCODE: typed into the web code field with real input.
set_colour() {
  click_client 200 144
  local want=${1#\#}
  wl_run wtype -s 150 -M ctrl -k a -m ctrl -d 20 "$1" -k Return
  wl_wait_for 5 '[ "$(client_rect_colour 252 91 96 59)" = "$want" ]' || wl_fail "the panel did not take $1"
}

wl_stack_start
start_pattern

mkdir -p "$(app_cwd)"
settings_file "#336699" 123 45 >"$(app_cwd)/lumidrop.cfg"
wl_own "$(app_cwd)"
start_app
[ "$(client_rect_colour 252 91 96 59)" = 336699 ] || wl_fail "the stored colour was not loaded"
set_colour "#00AA55"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || wl_fail "exit code $APP_EXIT"
settings_file "#00AA55" 123 45 >"$WL_WORK/expected"
cmp "$WL_WORK/expected" "$(app_cwd)/lumidrop.cfg" || {
  cat -A "$(app_cwd)/lumidrop.cfg" >&2
  wl_fail "the close did not keep the stored position"
}

# A file without a position: the close writes the defaults, not where Qt assumed the window was.
settings_file "#00AA55" 123 45 | sed 's/ WinPosX="123" WinPosY="45"//' >"$(app_cwd)/lumidrop.cfg"
wl_own "$(app_cwd)"
start_app
set_colour "#C0FFEE"
close_app
wait_app_exit 10
settings_file "#C0FFEE" 200 200 >"$WL_WORK/expected"
cmp "$WL_WORK/expected" "$(app_cwd)/lumidrop.cfg" || {
  cat -A "$(app_cwd)/lumidrop.cfg" >&2
  wl_fail "the close did not write the default position"
}
echo "settings_wayland_e2e: passed"
