#!/usr/bin/env bash
# The stored window position under Wine at a display scale: a stored position comes back
# unchanged from a run that does not move the window, and a window moved to odd pixels opens
# the next time where it was closed, and stays there run after run.
#   position_e2e.sh [PERCENT] [outputs]
#     PERCENT  the display scale Windows is set to (100, 150, 200; default 100)
#     outputs  two RandR outputs (Xorg's dummy driver), which Wine takes for two monitors: the
#              primary right of a screen at the origin, where the window is stored and moved
#              to, at positions left of the primary's origin; without it, one screen
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/wine_lib.sh"

percent="${1:-100}"
crlf() { printf '%s\r\n' "$@"; }
settings_file() { # X Y
  crlf '<?xml version="1.0"?>' '<CONFIG>' \
    "  <root Color=\"#FF6600\" Color1=\"#00FF00\" Color2=\"#FFFF00\" Color3=\"#FF6600\" Color4=\"#FF0000\" Color5=\"#800080\" Color6=\"#0000FF\" Color7=\"#00FFFF\" Color8=\"#800000\" Color9=\"#FFFFFF\" Color10=\"#000000\" WinPosX=\"$1\" WinPosY=\"$2\"/>" \
    '</CONFIG>'
}
stored() { sed -nE 's/.* WinPosX="([-0-9]+)" WinPosY="([-0-9]+)".*/\1 \2/p' "$E2E_WORK/cwd/lumidrop.cfg"; }
client_position() { window_geometry | cut -d' ' -f1-2; }
run_and_close() {
  close_app
  wine_wait_exit
  [ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT at $percent %"
}

if [ "${2:-}" = outputs ]; then
  start_xorg_dummy
  dummy_outputs 1024x768 1280x1024
  primary_x=1024 stored_x=-901
else
  start_xvfb -screen 0 1280x1024x24
  primary_x=0 stored_x=123
fi
set_display_scale "$percent"
# lib.sh's app_drawn measures the main window's client points in device pixels by this factor;
# it is not handed to the program (only exported QT_ variables are).
export -n QT_SCALE_FACTOR 2>/dev/null || true
QT_SCALE_FACTOR="$(awk -v p="$percent" 'BEGIN { print p / 100 }')"
mkdir -p "$E2E_WORK/cwd"
# on_other_screen: the main window lies left of the primary, wholly.
on_other_screen() {
  read -r x _ w _ < <(window_geometry)
  [ $((x + w)) -le "$primary_x" ] || fail "at $percent %, the window is at $x, width $w: not left of the primary"
}

# A stored position at odd numbers, through a run that leaves the window where it opened.
settings_file "$stored_x" 77 >"$E2E_WORK/cwd/lumidrop.cfg"
start_app
opened="$(client_position)"
[ "$primary_x" -eq 0 ] || on_other_screen
run_and_close
[ "$(stored)" = "$stored_x 77" ] || fail "at $percent %, stored $stored_x 77 came back as $(stored)"
start_app
[ "$(client_position)" = "$opened" ] ||
  fail "at $percent %, the window opened at $(client_position), the run before at $opened"

# Moved by the user to odd device pixels: the next run opens within a pixel of there (a
# position between two logical pixels has to round), and from then on it does not drift.
move_app 301 203
moved="$(client_position)"
run_and_close
first="$(stored)"
[ "$primary_x" -eq 0 ] || [ "${first%% *}" -lt 0 ] ||
  fail "at $percent %, a window left of the primary stored $first"
start_app
read -r mx my <<<"$moved"
read -r ox oy < <(client_position)
[ $(((ox - mx) * (ox - mx))) -le 1 ] && [ $(((oy - my) * (oy - my))) -le 1 ] ||
  fail "at $percent %, closed at $moved, opened at $ox $oy"
reopened="$(client_position)"
[ "$primary_x" -eq 0 ] || on_other_screen
run_and_close
[ "$(stored)" = "$first" ] || fail "at $percent %, stored $first, then $(stored) without a move"
start_app
[ "$(client_position)" = "$reopened" ] ||
  fail "at $percent %, the window drifted from $reopened to $(client_position)"
run_and_close
echo "wine position_e2e at $percent %${2:+ on two outputs}: passed (stored $first after the move)"
