# cage, a kiosk compositor, nested in the sway test-bed (stack.sh): cage runs on wlroots'
# Wayland back-end as a client of the headless sway, so its one output is a sway window over
# HEADLESS-1, layout pixel for layout pixel, and sway's pointer and keys (wl_pointer, wl_key)
# reach cage's clients; cage has no input of its own. Source it after app.sh, then:
#   cage_start                 cage with the known pattern (pattern_window) as its first client,
#                              maximised over its output; sets CAGE_DISPLAY and PATTERN_PID
#   cage_start_app             the program on cage in a scratch working directory; sets
#                              APP_PID and APP_RECT (cage puts the main window at 0,0)
#   cage_pixel X Y             RRGGBB of cage's output at (X, Y), read through its screen copy
#   cage_rect_colour X Y W H   RRGGBB when the rectangle is one colour, else "mixed"
#   cage_stop                  ends the program and cage, and fails unless cage ends cleanly;
#                              the stack's stop ends them too, but cage aborts on it

CAGE_DISPLAY=
CAGE_PID=

cage_grim() { wl_run env WAYLAND_DISPLAY="$CAGE_DISPLAY" grim -t ppm "$@"; }

cage_pixel() {
  cage_grim -g "$1,$2 1x1" - | {
    read -r _ && read -r _ && read -r _
    head -c 3 | od -An -tx1
  } | awk '{ print toupper($1 $2 $3) }'
}

cage_rect_colour() {
  cage_grim -g "$1,$2 $3x$4" - | {
    read -r _ && read -r _ && read -r _
    od -An -v -tx1 -w3 | sort -u | head -n 2
  } | awk '{ line = toupper($1 $2 $3) } END { print (NR == 1 ? line : "mixed") }'
}

# cage_output_size: W H of cage's output.
cage_output_size() { cage_grim - | { read -r _ && read -r size && echo "$size"; }; }

cage_start() {
  command -v cage >/dev/null || wl_fail "cage is missing: run scripts/setup.sh"
  [ -n "${PATTERN_WINDOW:-}" ] || wl_fail "PATTERN_WINDOW is not set"
  local pattern inner
  pattern=$(wl_stage "$PATTERN_WINDOW")
  # cage names its socket to its first client only; the pattern says it, and its own pid.
  inner="$WL_WORK/bin/cage-first-client"
  cat >"$inner" <<EOS
#!/bin/sh
echo "\$\$ \$WAYLAND_DISPLAY" >"$WL_WORK/cage.tmp" && mv "$WL_WORK/cage.tmp" "$WL_WORK/cage.ready"
exec "$pattern" >"$WL_WORK/log/pattern.log" 2>&1
EOS
  chmod 0755 "$inner"
  # -d: clients draw no decorations of their own, so a window's content starts at its corner.
  wl_spawn "$WL_WORK/log/cage.log" env WLR_BACKENDS=wayland cage -d -- "$inner"
  CAGE_PID=$WL_PID
  wl_wait_for 10 '[ -s "$WL_WORK/cage.ready" ]' || wl_fail "cage did not start"
  local socket
  read -r PATTERN_PID socket <"$WL_WORK/cage.ready"
  CAGE_DISPLAY="$XDG_RUNTIME_DIR/$socket"
  # sway sizes cage's window, and with it cage's output, to HEADLESS-1; then the pattern
  # window is maximised to the output and drawn corner to corner.
  local w=$WL_WIDTH h=$WL_HEIGHT
  wl_wait_for 10 '[ "$(cage_output_size 2>/dev/null)" = "$w $h" ] &&
    [ "$(cage_pixel 1 1)" = "$(wl_pattern_colour 1 1)" ] &&
    [ "$(cage_pixel $((w - 1)) $((h - 1)))" = "$(wl_pattern_colour $((w - 1)) $((h - 1)))" ]' ||
    wl_fail "cage's output did not show the pattern at ${w}x$h (it is $(cage_output_size 2>/dev/null))"
  local rect
  rect=$(wl_run swaymsg -t get_tree | jq -r \
    'first(.. | objects | select(.app_id? == "wlroots" and .visible?)) | .rect | "\(.x) \(.y) \(.width) \(.height)"')
  [ "$rect" = "0 0 $w $h" ] || wl_fail "cage's window is at $rect in sway, expected 0 0 $w $h"
}

cage_start_app() {
  mkdir -p "$(app_cwd)"
  wl_own "$(app_cwd)"
  local app
  app=$(wl_stage "$LUMIDROP")
  # Without the session bus the program has cage's screen copy only: the desktop portal on
  # the bus would answer with sway's screen, through the screenshot file the portal tests share.
  wl_spawn "$WL_WORK/log/app.log" env -C "$(app_cwd)" -u DBUS_SESSION_BUS_ADDRESS \
    WAYLAND_DISPLAY="$CAGE_DISPLAY" "$app"
  APP_PID=$WL_PID
  # Painted over the pattern, the window's corner is one colour.
  wl_wait_for 15 '[ "$(cage_rect_colour 2 2 4 4)" != mixed ]' ||
    wl_fail "the main window did not appear at cage's corner"
  APP_RECT="0 0"
}

cage_stop() {
  [ -z "$APP_PID" ] || kill -TERM -- "-$APP_PID" 2>/dev/null
  # cage ends by itself with its first client; a signal of its own as well makes it end twice.
  kill -TERM "$PATTERN_PID" 2>/dev/null
  wl_wait_for 5 '! wl_group_alive "$CAGE_PID" && { [ -z "$APP_PID" ] || ! wl_group_alive "$APP_PID"; }' ||
    wl_fail "cage did not end"
  wait "$CAGE_PID" || wl_fail "cage ended with code $?: $(tail -n 3 "$WL_WORK/log/cage.log")"
}
