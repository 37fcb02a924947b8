# A desktop for the end-to-end tests: a window manager with its panels on a private Xvfb of two
# screens, with a session bus and a HOME of its own. Source after lib.sh.

E2E_BG_PIDS=()
# The primary screen and a second one right of it.
PRIMARY_W=1920
PRIMARY_H=1080
PANEL_H=30

# background COMMAND...: starts a helper that lives as long as the test (lib.sh's sweep ends it
# and whatever it starts).
background() {
  "$@" >>"$E2E_WORK/desktop.log" 2>&1 &
  E2E_BG_PIDS+=($!)
}

# start_desktop_xvfb NAME: the screens for the desktop NAME. Sets SECOND_SCREEN when there are
# two: RandR monitors, which the server also reports as Xinerama screens, so that window
# managers reading Xinerama and Qt see the same two. (Xvfb's own Xinerama puts every screen at
# the origin.) Those reading RandR outputs (mutter, muffin, KWin, and xfwm4 through GDK) would
# see one wide screen where Qt sees two, as no real display shows them: they get one screen.
start_desktop_xvfb() {
  case $1 in
    openbox | icewm | metacity | mate) SECOND_SCREEN=1 ;;
    *) SECOND_SCREEN= ;;
  esac
  if [ -n "$SECOND_SCREEN" ]; then
    start_xvfb -screen 0 $((PRIMARY_W + 1280))x${PRIMARY_H}x24
    xrandr --setmonitor '*PRIMARY' ${PRIMARY_W}/508x${PRIMARY_H}/286+0+0 screen >/dev/null
    xrandr --setmonitor SECOND 1280/338x1024/270+${PRIMARY_W}+0 none >/dev/null
  else
    start_xvfb -screen 0 ${PRIMARY_W}x${PRIMARY_H}x24
  fi
  start_desktop_session
}

# start_desktop_session: on the server started, a HOME and a session bus of the desktop's own,
# and the pattern window under everything.
start_desktop_session() {
  export HOME="$E2E_WORK/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  unset SESSION_MANAGER DESKTOP_SESSION XDG_CURRENT_DESKTOP XDG_SESSION_TYPE WAYLAND_DISPLAY
  local fifo="$E2E_WORK/busfd"
  mkfifo "$fifo"
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_WORK/bus" \
    --print-address=3 3>"$fifo" >/dev/null 2>&1 &
  read -r -t 10 DBUS_SESSION_BUS_ADDRESS <"$fifo" || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS
  # The pattern under everything, in a desktop window compositors draw like any other.
  exec {pattern_fd}< <(exec "$XPROBE" desktop 2>>"$E2E_WORK/desktop.log")
  read -r -t 10 -u "$pattern_fd" PATTERN_WINDOW || fail "no pattern window"
}

# tint2_panel top|bottom: a panel with a task list on the primary head, reserving its height.
tint2_panel() {
  local conf="$E2E_WORK/tint2-$1.conf" colour
  [ "$1" = top ] && colour='#2A4D69' || colour='#4B86B4'
  cat >"$conf" <<CONF
rounded = 0
border_width = 0
background_color = $colour 100
border_color = #000000 0
panel_items = T
panel_size = 100% $PANEL_H
panel_margin = 0 0
panel_padding = 0 0 0
panel_position = $1 center horizontal
panel_monitor = 1
panel_layer = top
panel_dock = 0
strut_policy = follow_size
panel_background_id = 1
wm_menu = 0
autohide = 0
disable_transparency = 1
taskbar_mode = single_desktop
task_text = 1
task_icon = 0
task_maximum_size = 200 $PANEL_H
CONF
  background tint2 -c "$conf"
}

# wm_settled: the window manager and the compositor have handled all that was asked of them
# before: a window mapped now, one that takes no input (the focus stays) and is in no taskbar
# (the panels stay), is drawn on the screen, and once it is gone the desktop's pattern shows
# there again pixel for pixel, the window manager's frame and shadow gone too. (Compositors
# animate windows coming and going: mutter shows a closed pick window shrinking over the screen
# for a moment.)
MARK_COLOUR=0BA22E
wm_settled() {
  local pid
  "$XPROBE" mark 200 600 80 100 $MARK_COLOUR >"$E2E_WORK/mark" 2>>"$E2E_WORK/desktop.log" &
  pid=$!
  # Its middle, wherever the window manager's frame puts the window against the frame.
  wait_for 10 '[ "$(rect_colour 220 665 40 30)" = $MARK_COLOUR ]' ||
    fail "the window manager did not show a new window"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  wait_for 10 '[ "$("$XPROBE" offpattern 100 500 320 340)" = 0 ]' ||
    fail "the window manager did not take a window away"
}

# desktop_settled: wm_settled, with the panels' edges of the primary the same on either side of
# it. Panels redraw on their own time: a task button fades to its new look, and xfce's dock,
# which hides under a full-screen window, slides back after a sniff.
desktop_settled() {
  local before after deadline=$((SECONDS + 20))
  while :; do
    before=$(panel_edges)
    wm_settled
    after=$(panel_edges)
    [ "$before" = "$after" ] && return 0
    [ $SECONDS -lt $deadline ] || fail "the panels keep changing"
  done
}
panel_edges() { "$XPROBE" sum 0 0 $PRIMARY_W 20; "$XPROBE" sum 0 $((PRIMARY_H - 20)) $PRIMARY_W 20; }

# wm_ready: the window manager has claimed the screen (EWMH's supporting window is there).
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }


# start_desktop NAME: the window manager and the panels of one desktop, up and drawn. Sets
# TOP_PROBE and BOTTOM_PROBE to a pixel under its top and its bottom panel. DESKTOP_PANELS=none
# starts the window manager alone.
start_desktop() {
  TOP_PROBE="5 10"
  BOTTOM_PROBE="100 1070"
  local panels=${DESKTOP_PANELS:-tint2}
  case $1 in
    openbox) background openbox --replace; background picom --backend xrender ;;
    xfwm4) background xfwm4 --replace --compositor=on ;;
    xfce) background xfwm4 --replace --compositor=on; panels=xfce; BOTTOM_PROBE="850 1075" ;;
    icewm) background icewm; panels=icewm ;;
    metacity) background metacity --replace ;;
    mate) background marco --replace; panels=mate ;;
    muffin) background muffin --replace ;;
    mutter) background mutter --x11 --replace ;;
    kwin) background kwin_x11 --replace ;;
    *) fail "unknown desktop $1" ;;
  esac
  wait_for 30 wm_ready || fail "$1 did not start"
  case $panels in
    tint2) ;;  # below, once the desktop shows
    xfce) background xfce4-panel --disable-wm-check ;;
    mate) background mate-panel ;;
    icewm) TOP_PROBE= ;;  # its own taskbar, at the bottom
    none) TOP_PROBE= BOTTOM_PROBE= ;;
  esac
  # Drawn: the compositor shows the desktop, the panels cover their edges.
  wait_for 60 '[ "$(pixel 960 540)" = "$(pattern_colour 960 540)" ]' ||
    fail "$1 does not show the desktop"
  local p
  if [ "$panels" = tint2 ]; then
    # One after the other; a tint2 that starts while a compositor settles can vanish (seen
    # under KWin), so one that shows nothing is started once more.
    for p in top bottom; do
      tint2_panel_shown $p 20 || { kill "${E2E_BG_PIDS[-1]}" 2>/dev/null; tint2_panel_shown $p 40; } ||
        fail "no tint2 panel at the $p"
    done
  fi
  for p in "$TOP_PROBE" "$BOTTOM_PROBE"; do
    [ -n "$p" ] || continue
    set -- $p
    wait_for 60 "[ \"\$(pixel $1 $2)\" != \"\$(pattern_colour $1 $2)\" ]" || fail "no panel at $p"
  done
}

# tint2_panel_shown top|bottom SECONDS: starts the panel and waits until it covers its edge.
tint2_panel_shown() {
  local probe
  [ "$1" = top ] && probe=$TOP_PROBE || probe=$BOTTOM_PROBE
  tint2_panel "$1"
  set -- $probe "$2"
  wait_for "$3" "[ \"\$(pixel $1 $2)\" != \"\$(pattern_colour $1 $2)\" ]"
}

# panel_from_window_under_mutter DESKTOP: mutter 43 now and then goes on showing the colour
# panel's old pixels after a pick, for seconds and past later repaints around it, while the
# window holds the new ones; the other window managers on the same servers show them at once.
# Under mutter the panel's colour is read from the window itself: a wrong pick, or a panel not
# repainted, still fails, and the frozen image and the pick window are still read off the screen.
panel_from_window_under_mutter() {
  [ "$1" = mutter ] || return 0
  panel_colour() {
    "$XPROBE" windowrect "$APP_WINDOW" "$(scaled 252)" "$(scaled 91)" "$(scaled 96)" "$(scaled 59)"
  }
}

# write_position X Y: a settings file that places the main window there.
write_position() {
  mkdir -p "$E2E_WORK/cwd"
  printf '<?xml version="1.0"?>\r\n<CONFIG>\r\n  <root WinPosX="%s" WinPosY="%s"/>\r\n</CONFIG>\r\n' \
    "$1" "$2" >"$E2E_WORK/cwd/lumidrop.cfg"
}
stored_position() {
  sed -n 's/.*WinPosX="\([-0-9]*\)" WinPosY="\([-0-9]*\)".*/\1 \2/p' "$E2E_WORK/cwd/lumidrop.cfg"
}
# frame_origin: where the window manager put the main window's frame.
frame_origin() {
  read -r wx wy _ _ < <(window_geometry)
  local extents
  extents=$(xprop -id "$APP_WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
  [ -n "$extents" ] || extents="0 0 0 0"
  set -- $extents
  echo "$((wx - $1)) $((wy - $3))"
}
