# The program on the GNOME test-bed (gnome-stack.sh), as app.sh has it on sway: started in a
# scratch working directory over the full-screen pattern, its main window found through the
# shell, real pointer input in its client coordinates. Source it; it expects LUMIDROP,
# PATTERN_WINDOW and IMAGE_COLOUR set.
source "$(dirname "${BASH_SOURCE[0]}")/gnome-stack.sh"

APP_TITLE='Lumidrop - The Lumidrop'
APP_PID=
APP_RECT=
# Variables the program starts with, such as QT_QPA_PLATFORM=xcb for Qt on Xwayland.
APP_ENV=()

# app_window_line TITLE [FULLSCREEN]: the first window of the program with that title.
app_window_line() {
  gs_windows | awk -v pid="$APP_PID" -v title="$1" -v fs="${2:-}" '
    { t = $0; for (i = 1; i <= 7; i++) sub(/^[^ ]* /, "", t) }
    $2 == pid && t == title && (fs == "" || $3 == fs) { print; exit }'
}

# start_pattern: the known pattern over the whole monitor. The top bar is made invisible: it
# would show over the pattern whenever another window has the focus, and its shade changes.
start_pattern() {
  gs_eval 'Main.layoutManager.panelBox.opacity = 0; true' >/dev/null
  wl_spawn "$WL_WORK/log/pattern.log" "$(wl_stage "$PATTERN_WINDOW")"
  wl_wait_for 10 'gs_windows | grep " Lumidrop test pattern$" >/dev/null' || wl_fail "the pattern window did not appear"
  wl_wait_for 10 pattern_covers || wl_fail "$(pattern_missing)"
}

pattern_fullscreen() {
  gs_eval 'global.get_window_actors().map(a => a.meta_window)
    .filter(w => w.get_title() == "Lumidrop test pattern").forEach(w => w.make_fullscreen()); true' >/dev/null
}

# pattern_refullscreen: as pattern_fullscreen, for a window mutter counts as full screen while
# it shows it elsewhere: out of full screen first, then back.
pattern_refullscreen() {
  gs_eval 'global.get_window_actors().map(a => a.meta_window)
    .filter(w => w.get_title() == "Lumidrop test pattern").forEach(w => {
      if (w.is_fullscreen()) w.unmake_fullscreen();
      w.make_fullscreen();
    }); true' >/dev/null
}

# pattern_missing: what the screen shows where the pattern should be, for a failure.
pattern_missing() {
  local s=$GS_SCALE
  echo "the pattern does not cover the screen: at 1,1 $(gs_pixel 1 1) for $(wl_pattern_colour "$s" "$s")," \
    "at 1278,1022 $(gs_pixel 1278 1022) for $(wl_pattern_colour $((1278 * s)) $((1022 * s))); windows:"
  gs_windows
}

# pattern_shown: the pattern from corner to corner, as pattern_window draws it full screen.
pattern_shown() {
  local s=$GS_SCALE
  [ "$(gs_pixel 1 1)" = "$(wl_pattern_colour "$s" "$s")" ] &&
    [ "$(gs_pixel 1278 1022)" = "$(wl_pattern_colour $((1278 * s)) $((1022 * s)))" ]
}

# pattern_covers: the pattern shown full screen; else, every two seconds, asks for full screen
# again, for the wait around it. A request made while mutter is still mapping the window, or
# undone by its stacking fault, can be lost; a person would press the key again.
PATTERN_ASKED=0
pattern_covers() {
  pattern_shown && return 0
  if [ $SECONDS -ge $PATTERN_ASKED ]; then
    pattern_refullscreen
    PATTERN_ASKED=$((SECONDS + 2))
  fi
  return 1
}

app_cwd() { echo "$WL_WORK/cwd"; }

# start_app: the program without client-side decorations, so that its window's rectangle is
# its client area; sets APP_RECT to x y w h.
start_app() {
  mkdir -p "$(app_cwd)"
  wl_own "$(app_cwd)"
  local app
  app=$(wl_stage "$LUMIDROP")
  wl_spawn "$WL_WORK/log/app.log" env -C "$(app_cwd)" QT_WAYLAND_DISABLE_WINDOWDECORATION=1 "${APP_ENV[@]}" "$app"
  APP_PID=$WL_PID
  wl_wait_for 15 '[ -n "$(app_window_line "$APP_TITLE")" ]' || wl_fail "the main window did not appear"
  APP_ID=$(app_window_line "$APP_TITLE" | cut -d' ' -f1)
  if [ "${APP_ENV[*]-}" = QT_QPA_PLATFORM=xcb ]; then
    wl_wait_for 10 'app_up && app_placed' || wl_fail "the main window was not painted: $(gs_windows)"
  fi
  settle_app start
}

# app_up: mutter now and then keeps an X11 window started without a startup notice below the
# focused full-screen pattern (its focus-stealing prevention). A person would bring it up from
# the overview; the shell activates it here the same way. Only at the start: a main window that
# does not take the focus back after a sniff is the program's to mend.
app_up() {
  gs_eval "const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_id() == $APP_ID);
    if (w && !w.has_focus()) w.activate(global.get_current_time()); true" >/dev/null
}

# app_placed: the main window where the shell has put it, and painted there; sets APP_RECT.
# Mapped is not yet placed nor painted; the pattern differs from pixel to pixel, the window's
# corner does not.
app_placed() {
  local line x y w h
  line=$(app_window_line "$APP_TITLE") && [ -n "$line" ] || return 1
  read -r _ _ _ x y w h _ <<<"$line"
  [ "$(gs_rect_colour $((x + 2)) $((y + 2)) 4 4)" != mixed ] || return 1
  # Still there after the screenshot, so not caught in a move.
  [ "$(app_window_line "$APP_TITLE")" = "$line" ] || return 1
  APP_RECT="$x $y $w $h"
}

# settle_app: waits for the desktop to be at rest around the program: no pick window, the
# pattern full screen, the main window placed and painted (APP_RECT). mutter 43 now and then
# trips over its own stacking (the log says "meta_window_set_stack_position_no_sync:
# assertion 'window->stack_position >= 0' failed", as a pick window maps and as the shell's
# access dialog goes) and puts the windows back from scratch: the pattern leaves full screen,
# the main window moves. The pattern is then made full screen again, as a person would; the main window is
# looked for where mutter has put it. A program that moved its own window or covered the
# screen still fails the checks that follow.
# settle_app start: the same at the start, where under Xwayland mutter can keep the main window
# below the pattern even after it was up once (seen once in ten full runs: up and painted, then
# covered, within the same start); the shell brings it up again as app_up does.
settle_app() {
  local placed=app_placed
  [ "${1:-}" = start ] && [ "${APP_ENV[*]-}" = QT_QPA_PLATFORM=xcb ] && placed='app_up && app_placed'
  wl_wait_for 10 '! pick_window >/dev/null' || wl_fail "a pick window stayed"
  wl_wait_for 10 pattern_covers || wl_fail "$(pattern_missing)"
  wl_wait_for 10 "$placed" ||
    wl_fail "the main window was not painted: $(app_window_line "$APP_TITLE"); windows from the bottom up:" \
      "$(gs_windows | tr '\n' ';') focused $(gs_eval 'const f = global.display.focus_window; f ? f.get_id() : 0')"
}

click_client() { # X Y [BUTTON]
  local x y
  read -r x y _ _ <<<"$APP_RECT"
  gs_move $((x + $1)) $((y + $2))
  gs_click "${3:-left}"
}

client_rect_colour() { # X Y W H in client coordinates
  local x y
  read -r x y _ _ <<<"$APP_RECT"
  gs_rect_colour $((x + $1)) $((y + $2)) "$3" "$4"
}

close_app() { gs_close "$APP_ID"; }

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

# pick_ready ID: the pick window over the whole monitor at the size the program has drawn, and
# on top. Its actor takes the committed buffer's size, and that is what the shell's
# screenshots show and what a button event is picked against (Clutter picks again at each
# press); the window list has it from its first, one-pixel, buffer on. mutter 43 fails its
# "stack_position >= 0" assertion as it stacks the new window above its parent, the main
# window, and for a moment paints the main window above it: the order of the actors in the
# window group is what the screen shows, so that is waited on. A pick window that stayed below
# still fails here.
pick_ready() {
  [ "$(gs_eval "const {Meta} = imports.gi;
    const painted = global.window_group.get_children().filter(c => c instanceof Meta.WindowActor);
    const a = painted.find(a => a.meta_window.get_id() == $1);
    const r = a ? a.meta_window.get_frame_rect() : null;
    !!a && a.visible && painted[painted.length - 1] === a && r.x == 0 && r.y == 0 &&
      r.width == global.stage.width && r.height == global.stage.height &&
      a.width == global.stage.width && a.height == global.stage.height")" = true ]
}

wait_pick_window() { # [SECONDS]
  wl_wait_for "${1:-10}" 'PICK_WINDOW=$(pick_window)' || wl_fail "no pick window appeared"
  wl_wait_for 10 'pick_ready "$PICK_WINDOW"' ||
    wl_fail "the pick window was not drawn over the monitor: $(app_window_line Lumidrop 1)"
}

# pointer_on_pick ID X Y: the shell has the pointer at layout X Y and sends its events to the
# pick window. mutter 43 picks the surface under the pointer as it paints a frame there, and
# again at each move out of the area of the last pick; a restack alone does not pick again.
# With its stacking fault (see pick_ready) it paints the new window below the main window
# first, so the pointer stays with the main window, even after a move to the same place, until
# something is painted under it; the pick window on top gets no enter and no move. A pick at
# the pointer's place that finds the pick window tells that fault apart: the test then has the
# shell pick again, as mutter does after a frame, and sets the pointer down there again so
# that the move reaches the new surface. A pick window that does not cover the pointer's place
# still fails the wait.
pointer_on_pick() {
  [ "$(gs_eval "const {Clutter, GLib, Meta} = imports.gi;
    const owner = a => {
      while (a && !(a instanceof Meta.WindowActor)) a = a.get_parent();
      return a ? a.meta_window.get_id() : -1;
    };
    const x = $2 * $GS_SCALE, y = $3 * $GS_SCALE;
    const [px, py] = global.get_pointer();
    const pointer = Clutter.get_default_backend().get_default_seat().get_pointer();
    const there = px == Math.floor(x) && py == Math.floor(y);
    const on = there && owner(global.stage.get_device_actor(pointer, null)) == $1;
    if (there && !on && owner(global.stage.get_actor_at_pos(Clutter.PickMode.REACTIVE, x, y)) == $1) {
      global.stage.repick_device(pointer);
      global._lumidropPointer.notify_absolute_motion($gs_now, x, y);
    }
    on")" = true ]
}

# pick_move X Y: the pointer moved to layout X Y, with its events going to the pick window.
pick_move() {
  local x=$1 y=$2
  gs_move "$x" "$y"
  wl_wait_for 5 'pointer_on_pick "$PICK_WINDOW" "$x" "$y"' ||
    wl_fail "the pointer at $x,$y does not reach the pick window: $(gs_windows)"
}

wait_pick_window_gone() { wl_wait_for 10 '! pick_window >/dev/null' || wl_fail "the pick window stayed"; }

# failure_box: prints the id of the program's error box, if one is shown.
failure_box() {
  local line
  line=$(app_window_line Lumidrop 0)
  [ -n "$line" ] && echo "${line%% *}"
}

click_sniff() { click_client 300 25; }

panel_colour() { client_rect_colour 252 91 96 59; }

expect_panel() { # RRGGBB WHAT
  local want=$1
  wl_wait_for 5 '[ "$(panel_colour)" = "$want" ]' || wl_fail "$2: panel shows $(panel_colour), expected $want"
}

# device_rect_colour X Y W H: as gs_rect_colour, for a rectangle of device pixels; only the
# layout pixels wholly inside it are looked at.
device_rect_colour() {
  local s=$GS_SCALE x0 y0 x1 y1
  x0=$(( ($1 + s - 1) / s )) y0=$(( ($2 + s - 1) / s ))
  x1=$(( ($1 + $3) / s )) y1=$(( ($2 + $4) / s ))
  gs_rect_colour "$x0" "$y0" $((x1 - x0)) $((y1 - y0))
}
