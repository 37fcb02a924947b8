# The program on the KDE test-bed (kde-stack.sh), as app.sh has it on sway: started in a
# scratch working directory over the full-screen pattern, its main window found through KWin,
# real input in its client coordinates. Source it; it expects LUMIDROP, KDEINPUT,
# PATTERN_WINDOW, PORTAL_PROBE and IMAGE_COLOUR set.
source "$(dirname "${BASH_SOURCE[0]}")/kde-stack.sh"

APP_TITLE='Lumidrop - The Lumidrop'
APP_PID=
APP_ID=
APP_RECT=
# Variables the program starts with, such as QT_QPA_PLATFORM=xcb for Qt on Xwayland.
APP_ENV=()

# app_window_line TITLE [FULLSCREEN]: the first window of the program with that title.
app_window_line() {
  ks_windows | awk -v pid="$APP_PID" -v title="$1" -v fs="${2:-}" '
    { t = $0; for (i = 1; i <= 7; i++) sub(/^[^ ]* /, "", t) }
    $2 == pid && t == title && (fs == "" || $3 == fs) { print; exit }'
}

# start_pattern: the known pattern over the whole output.
start_pattern() {
  wl_spawn "$WL_WORK/log/pattern.log" "$(wl_stage "$PATTERN_WINDOW")"
  wl_wait_for 10 'ks_windows | grep " Lumidrop test pattern$" >/dev/null' || wl_fail "the pattern window did not appear"
  ks_script 'workspace.clientList().filter(c => c.caption == "Lumidrop test pattern")
    .forEach(c => { c.fullScreen = true; });' >/dev/null
  wl_wait_for 10 pattern_shown || wl_fail "the pattern does not cover the screen"
}

# pattern_shown: the pattern from corner to corner, as pattern_window draws it full screen.
pattern_shown() {
  local file s=$KS_SCALE x y shown=0
  file=$(ks_shot) || return 1
  for x in 1 1278; do
    y=$((x == 1 ? 1 : 1022))
    [ "$("$IMAGE_COLOUR" "$file" $((x * s)) $((y * s)) 1 1)" = "$(wl_pattern_colour $((x * s)) $((y * s)))" ] &&
      shown=$((shown + 1))
  done
  rm -f "$file"
  [ $shown -eq 2 ]
}

app_cwd() { echo "$WL_WORK/cwd"; }

# start_app: sets APP_ID and APP_RECT (x y w h of the client area).
start_app() {
  mkdir -p "$(app_cwd)"
  wl_own "$(app_cwd)"
  local app
  app=$(wl_stage "$LUMIDROP")
  wl_spawn "$WL_WORK/log/app.log" env -C "$(app_cwd)" "${APP_ENV[@]}" "$app"
  APP_PID=$WL_PID
  wl_wait_for 15 '[ -n "$(app_window_line "$APP_TITLE")" ]' || wl_fail "the main window did not appear"
  wl_wait_for 10 app_placed || wl_fail "the main window was not painted: $(app_window_line "$APP_TITLE")"
}

# app_placed: the main window painted where KWin has put it; sets APP_ID and APP_RECT. Mapped
# is not yet placed nor painted; the pattern differs from pixel to pixel, the window's corner
# does not.
app_placed() {
  local line x y w h
  line=$(app_window_line "$APP_TITLE") && [ -n "$line" ] || return 1
  read -r APP_ID _ _ x y w h _ <<<"$line"
  # An X11 window's buffer holds KWin's title bar, and KWin's scripts name no client area: the
  # X server has it.
  if [[ " ${APP_ENV[*]} " == *" QT_QPA_PLATFORM=xcb "* ]]; then
    read -r x y w h < <(wl_run xwininfo -name "$APP_TITLE" | awk -F: '
      /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
      /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }')
  fi
  [ "$(ks_rect_colour $((x + 2)) $((y + 2)) 4 4)" != mixed ] || return 1
  # Still there after the screenshot, so not caught in a move.
  [ "$(app_window_line "$APP_TITLE")" = "$line" ] || return 1
  APP_RECT="$x $y $w $h"
}

# client_point X Y: layout coordinates of a point of the main window's client area.
client_point() {
  local x y
  read -r x y _ _ <<<"$APP_RECT"
  echo "$((x + $1)) $((y + $2))"
}

click_sniff() { ks_input move $(client_point 300 25) wait 30 click left; }

# panel_colour [FILE]: the colour panel's inside, in a given shot or a fresh one.
panel_colour() {
  local x y s=$KS_SCALE
  read -r x y < <(client_point 252 91)
  if [ -n "${1:-}" ]; then
    "$IMAGE_COLOUR" "$1" $((x * s)) $((y * s)) $((96 * s)) $((59 * s))
  else
    ks_rect_colour "$x" "$y" 96 59
  fi
}

expect_panel() { # RRGGBB WHAT
  local want=$1
  wl_wait_for 10 '[ "$(panel_colour)" = "$want" ]' || wl_fail "$2: panel shows $(panel_colour), expected $want"
}

close_app() { ks_close "$APP_ID"; }

wait_app_exit() { # SECONDS: sets APP_EXIT
  wl_wait_for "$1" '! ps -o stat= -p "$APP_PID" | grep -qv "^Z"' || wl_fail "the program did not end"
  APP_EXIT=0
  wait "$APP_PID" || APP_EXIT=$?
}

# pick_window: prints the id of the program's full-screen window, if there is one.
pick_window() {
  local line
  line=$(app_window_line Lumidrop 1)
  [ -n "$line" ] && echo "${line%% *}"
}

# pick_ready ID: the pick window over the whole output at the size the program has drawn
# (KWin lists it from its first, one-pixel, buffer on) and the active window.
pick_ready() {
  [ "$(ks_script "const c = workspace.clientList().find(c => c.internalId == '$1');
    const a = workspace.activeClient, r = c ? c.bufferGeometry : null;
    out(!!c && !!a && a.internalId == c.internalId && c.fullScreen &&
      r.x == 0 && r.y == 0 && r.width == 1280 && r.height == 1024);")" = true ]
}

wait_pick_window() {
  wl_wait_for 10 'PICK_WINDOW=$(pick_window)' || wl_fail "no pick window appeared"
  wl_wait_for 10 'pick_ready "$PICK_WINDOW"' ||
    wl_fail "the pick window was not shown over the output: $(app_window_line Lumidrop 1)"
}

wait_pick_window_gone() { wl_wait_for 10 '! pick_window >/dev/null' || wl_fail "the pick window stayed"; }
