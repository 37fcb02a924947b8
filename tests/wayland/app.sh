# The program on the Wayland test-bed (stack.sh): started in a scratch working directory, its
# main window found through sway, real pointer input in its client coordinates. Source it; it
# expects LUMIDROP, WLPOINTER and PATTERN_WINDOW set.
source "$(dirname "${BASH_SOURCE[0]}")/stack.sh"

APP_TITLE='^Lumidrop - The Lumidrop$'
APP_PID=
APP_RECT=

# start_pattern: the known pattern over the whole output, under everything else.
start_pattern() {
  wl_spawn "$WL_WORK/log/pattern.log" "$(wl_stage "$PATTERN_WINDOW")"
  wl_wait_for 10 '[ "$(wl_pixel 1 1)" = "$(wl_pattern_colour "$WL_SCALE" "$WL_SCALE")" ]' ||
    { wl_stack_log; wl_fail "the pattern window did not appear"; }
}

app_cwd() { echo "$WL_WORK/cwd"; }

# start_app: the program in the scratch directory; sets APP_RECT to its main window's x y w h.
start_app() {
  mkdir -p "$(app_cwd)"
  wl_own "$(app_cwd)"
  local app
  app=$(wl_stage "$LUMIDROP")
  wl_spawn "$WL_WORK/log/app.log" env -C "$(app_cwd)" "$app"
  APP_PID=$WL_PID
  wl_wait_for 15 '[ -n "$(wl_window_rect "$APP_TITLE")" ]' || { wl_stack_log; wl_fail "the main window did not appear"; }
  APP_RECT=$(wl_window_rect "$APP_TITLE")
  # Mapped is not yet painted: the pattern differs from pixel to pixel, the window's corner does not.
  local x y
  read -r x y _ _ <<<"$APP_RECT"
  wl_wait_for 5 '[ "$(wl_rect_colour $((x + 2)) $((y + 2)) 4 4)" != mixed ]' || wl_fail "the main window was not painted"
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

# close_app: the compositor's close request, as the window's close button would send it.
close_app() { wl_run swaymsg "[title=\"$APP_TITLE\"] kill" >/dev/null; }

# wait_app_exit SECONDS: sets APP_EXIT to the exit code.
wait_app_exit() {
  wl_wait_for "$1" '! ps -o stat= -p "$APP_PID" | grep -qv "^Z"' ||
    wl_fail "the program did not end"
  APP_EXIT=0
  wait "$APP_PID" || APP_EXIT=$?
}
