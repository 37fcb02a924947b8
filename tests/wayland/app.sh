# The program on the Wayland test-bed (stack.sh): started in a scratch working directory, its
# main window found through sway, real pointer input in its client coordinates. Source it; it
# expects LUMIDROP, WLPOINTER and PATTERN_WINDOW set.
source "$(dirname "${BASH_SOURCE[0]}")/stack.sh"

APP_TITLE='^Lumidrop - The Lumidrop$'
APP_PID=
APP_RECT=
# Variables the program starts with, such as QT_QPA_PLATFORM=xcb for Qt on Xwayland.
APP_ENV=()

# start_pattern: the known pattern over the whole output (at a whole scale), under everything
# else; from corner to corner, so not while sway still resizes it to its tile.
start_pattern() {
  wl_spawn "$WL_WORK/log/pattern.log" "$(wl_stage "$PATTERN_WINDOW")"
  PATTERN_PID=$WL_PID
  local s=$WL_SCALE
  local x=$((WL_WIDTH / s - 2)) y=$((WL_HEIGHT / s - 2))
  wl_wait_for 10 '[ "$(wl_pixel 1 1)" = "$(wl_pattern_colour "$s" "$s")" ] &&
    [ "$(wl_pixel $x $y)" = "$(wl_pattern_colour $((x * s)) $((y * s)))" ]' ||
    wl_fail "the pattern window did not appear"
}

app_cwd() { echo "$WL_WORK/cwd"; }

# start_app: the program in the scratch directory; sets APP_RECT to its main window's x y w h.
start_app() {
  mkdir -p "$(app_cwd)"
  wl_own "$(app_cwd)"
  local app
  app=$(wl_stage "$LUMIDROP")
  wl_spawn "$WL_WORK/log/app.log" env -C "$(app_cwd)" "${APP_ENV[@]}" "$app"
  APP_PID=$WL_PID
  wl_wait_for 15 '[ -n "$(wl_window_rect "$APP_TITLE")" ]' || wl_fail "the main window did not appear"
  wl_wait_for 10 app_placed || wl_fail "the main window was not painted: $(wl_window_rect "$APP_TITLE")"
}

# app_placed: the main window painted where sway has put it; sets APP_RECT. Mapped is not yet
# painted: the pattern differs from pixel to pixel, the window's corner does not.
app_placed() {
  local rect x y
  rect=$(wl_window_rect "$APP_TITLE") && [ -n "$rect" ] || return 1
  read -r x y _ _ <<<"$rect"
  [ "$(wl_rect_colour $((x + 2)) $((y + 2)) 4 4)" != mixed ] || return 1
  # Still there after the screenshot, so not caught in a move.
  [ "$(wl_window_rect "$APP_TITLE")" = "$rect" ] || return 1
  APP_RECT=$rect
}

# client_to_layout X Y: layout coordinates of a point in the main window's client area.
client_to_layout() {
  local x y
  read -r x y _ _ <<<"$APP_RECT"
  echo "$((x + $1)) $((y + $2))"
}

click_client() { # X Y [BUTTON]
  local lx ly
  read -r lx ly < <(client_to_layout "$1" "$2")
  wl_pointer move "$lx" "$ly" wait 30 click "${3:-left}"
}

client_rect_colour() { # X Y W H in client coordinates
  local lx ly
  read -r lx ly < <(client_to_layout "$1" "$2")
  wl_rect_colour "$lx" "$ly" "$3" "$4"
}

# app_shell: how the main window reaches sway: xdg_shell for a Wayland client, xwayland for X11.
app_shell() {
  wl_run swaymsg -t get_tree | jq -r --arg t "$APP_TITLE" \
    'first(.. | objects | select(.pid? and ((.name // "") | test($t)))) | .shell'
}

# close_app: the compositor's close request, as the window's close button would send it.
close_app() { wl_run swaymsg "[title=\"$APP_TITLE\"] kill" >/dev/null; }

# wait_app_exit SECONDS: sets APP_EXIT to the exit code.
wait_app_exit() {
  wl_wait_for "$1" '! ps -o stat= -p "$APP_PID" | grep -qv "^Z"' || {
    local state="its main window is gone"
    [ -z "$(wl_window_rect "$APP_TITLE")" ] || state="its main window is still open"
    wl_run swaymsg -t get_tree | jq -c '.. | objects | select(.pid?) | {name, pid, rect}' >&2 || true
    wl_fail "the program did not end; $state"
  }
  APP_EXIT=0
  wait "$APP_PID" || APP_EXIT=$?
}

# ---- Sniffing ------------------------------------------------------------------------------

# pick_window: prints the sway id of the program's full-screen window, if there is one.
pick_window() {
  local id
  id=$(wl_run swaymsg -t get_tree | jq -r --argjson pid "$APP_PID" \
    'first(.. | objects | select(.pid? == $pid and .fullscreen_mode? == 1 and .visible?)) | .id' 2>/dev/null)
  [ -n "$id" ] && [ "$id" != null ] && echo "$id"
}

# pattern_invert: has the pattern drawn inverted and waits until that frame is out. Idle
# since it was last shown, it draws at once, also where the pick window covers it already.
pattern_invert() {
  local done
  done=$(grep -c '^inverted$' "$WL_WORK/log/pattern.log" || true)
  kill -USR1 "$PATTERN_PID"
  wl_wait_for 10 '[ "$(grep -c "^inverted\$" "$WL_WORK/log/pattern.log")" -gt "$done" ]' ||
    wl_fail "the pattern was not drawn inverted"
}

# wait_pick_window: the pick window listed, then on screen with the keyboard focus. sway lists
# it, with the rectangle it means to give it, before the program has drawn it there. So the
# live pattern is inverted under it for a moment: the screen shows the pattern as it was once
# the snapshot covers it, and only then has sway moved the pointer's focus onto it. The
# pattern is asked back at once; covered, it draws again only once it is shown
# (wait_pick_window_gone waits for that).
wait_pick_window() {
  wl_wait_for 10 'PICK_WINDOW=$(pick_window)' || wl_fail "no pick window appeared"
  [ -n "${PATTERN_PID:-}" ] || wl_fail "no pattern under the pick window"
  local x y w h
  read -r x y w h < <(wl_run swaymsg -t get_tree | jq -r --argjson id "$PICK_WINDOW" \
    'first(.. | objects | select(.id? == $id)) | .rect | "\(.x) \(.y) \(.width) \(.height)"')
  x=$((x + w - 3)) y=$((y + h - 3))
  PICK_PROBE="$x $y $(wl_pixel "$x" "$y")"
  pattern_invert
  wl_wait_for 10 'probe_plain &&
    wl_run swaymsg -t get_tree | jq -e --argjson id "$PICK_WINDOW" "first(.. | objects | select(.id? == \$id)) | .focused" >/dev/null' ||
    wl_fail "the pick window was not shown over its output"
  kill -USR2 "$PATTERN_PID"
}

# probe_plain: the screen at the probe point shows the pattern as it was before the sniff.
probe_plain() {
  local x y colour
  read -r x y colour <<<"$PICK_PROBE"
  [ "$(wl_pixel "$x" "$y")" = "$colour" ]
}

wait_pick_window_gone() {
  wl_wait_for 10 '! pick_window >/dev/null' || wl_fail "the pick window stayed"
  wl_wait_for 10 probe_plain || wl_fail "the pattern was not drawn plain again after the sniff"
}

# click_sniff: a real click on Sniff (client 248,8 size 104x35).
click_sniff() { click_client 300 25; }

# panel_colour: the colour panel's inside (client 248,87 size 104x67, one-pixel border).
panel_colour() { client_rect_colour 252 91 96 59; }

expect_panel() { # RRGGBB WHAT
  local want=$1
  wl_wait_for 5 '[ "$(panel_colour)" = "$want" ]' || wl_fail "$2: panel shows $(panel_colour), expected $want"
}

# device_rect_colour X Y W H: as wl_rect_colour, for a rectangle of device pixels; only the
# layout pixels wholly inside it are looked at.
device_rect_colour() {
  local s=$WL_SCALE
  local x0 y0 x1 y1
  x0=$(awk -v v="$1" -v s="$s" 'BEGIN { r = v / s; printf "%d", (r == int(r)) ? r : int(r) + 1 }')
  y0=$(awk -v v="$2" -v s="$s" 'BEGIN { r = v / s; printf "%d", (r == int(r)) ? r : int(r) + 1 }')
  x1=$(awk -v v="$(($1 + $3))" -v s="$s" 'BEGIN { printf "%d", v / s }')
  y1=$(awk -v v="$(($2 + $4))" -v s="$s" 'BEGIN { printf "%d", v / s }')
  wl_rect_colour "$x0" "$y0" $((x1 - x0)) $((y1 - y0))
}
