# A private headless GNOME desktop for the tests, beside stack.sh's sway: gnome-shell 43 on a
# virtual monitor, a session bus and a system bus of its own, PipeWire, the permission store
# and the desktop portal with GNOME's back-ends, as a GNOME session has them.
#
# Source it, then:
#   gs_stack_start [--scale 1|2] [--screenshots yes|no|ask] [--xwayland]
#                                       starts everything, the logical monitor 1280x1024;
#                                       --screenshots: the stored answer for unsandboxed
#                                       programs (ask: none, the portal asks the user);
#                                       --xwayland: the shell's Xwayland, as a session has it,
#                                       its display in DISPLAY
#   gs_eval JS                          runs JS inside the shell, prints its result
#   gs_move X Y / gs_button BUTTON press|release / gs_click BUTTON
#                                       real pointer input (a Clutter virtual device);
#                                       BUTTON is left, middle or right
#   gs_key KEYSYM                       one key press and release (Clutter key name: Escape)
#   gs_rect_colour X Y W H / gs_pixel X Y
#                                       as wl_rect_colour and wl_pixel
#   gs_windows                          one line per window: id pid fullscreen x y w h title
#   gs_close ID                         the close request a title bar's button sends
#   gs_access_title / gs_access_button LABEL
#                                       the portal's question, as the shell shows it
#   gs_permission yes|no|ask            changes the stored answer
# and from stack.sh: wl_run, wl_spawn, wl_stage, wl_own, wl_wait_for, wl_fail, wl_stack_stop.
#
# Coordinates are layout pixels, as in stack.sh; mutter's own stage is in device pixels, since
# it lays monitors out in physical pixels unless fractional scaling is on. An extension in the
# private home switches the shell to unsafe mode, which lets the test run JS in it and take
# screenshots through org.gnome.Shell.Screenshot.
source "$(dirname "${BASH_SOURCE[0]}")/stack.sh"

GS_SCALE=1
GS_STAGE_W=
GS_STAGE_H=
GS_SHOT=0

gs_eval() { # JS: prints the value, or fails
  local out
  out=$(wl_run gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
    -m org.gnome.Shell.Eval "$1" 2>&1) || { echo "$out" >&2; return 1; }
  case $out in
    "(true, '"*) out=${out#"(true, '"}; echo "${out%"')"}" ;;
    *) echo "gs_eval: $out" >&2; return 1 ;;
  esac
}

gs_bus_call() { wl_run gdbus call --session "$@" >/dev/null; }

gs_start_shell() {
  wl_spawn "$WL_WORK/log/shell.log" gnome-shell --wayland --headless $x11 \
    --virtual-monitor "${GS_STAGE_W}x$GS_STAGE_H" --wayland-display=lumidrop-gnome
  GS_SHELL_PID=$WL_PID
}
gs_shell_up() { # SECONDS: the test extension is on, which the shell does once it has started
  wl_wait_for "$1" '[ "$(gs_eval "global.context.unsafe_mode" 2>/dev/null)" = true ]'
}
# gs_stuck_shell: the log and the threads of a shell that did not come up, and the shell ended.
gs_stuck_shell() {
  local task
  cat "$WL_WORK/log/shell.log"
  # It may have died instead (once, a segmentation fault): then there are no threads to list.
  for task in /proc/"$GS_SHELL_PID"/task/*; do
    [ -d "$task" ] || continue
    echo "thread $(cat "$task/comm" 2>/dev/null) state $(awk '{ print $3 }' "$task/stat" 2>/dev/null)" \
      "waiting in $(cat "$task/wchan" 2>/dev/null)"
  done
  kill -KILL -- "-$GS_SHELL_PID" 2>/dev/null || true
  local status=0
  wait "$GS_SHELL_PID" 2>/dev/null || status=$?
  echo "gnome-shell ended with status $status"
  wl_wait_for 10 "! kill -0 -- -$GS_SHELL_PID 2>/dev/null" || wl_fail "the stuck gnome-shell did not end"
}

gs_permission() { # yes|no|ask
  local call=(-d org.freedesktop.impl.portal.PermissionStore
    -o /org/freedesktop/impl/portal/PermissionStore -m)
  if [ "$1" = ask ]; then
    gs_bus_call "${call[@]}" org.freedesktop.impl.portal.PermissionStore.DeletePermission \
      screenshot screenshot "" 2>/dev/null || true
  else
    gs_bus_call "${call[@]}" org.freedesktop.impl.portal.PermissionStore.SetPermission \
      screenshot true screenshot "" "['$1']"
  fi
}

gs_stack_start() {
  local screenshots=yes x11=--no-x11
  while [ $# -gt 0 ]; do
    case $1 in
      --scale) GS_SCALE=$2; shift 2 ;;
      --screenshots) screenshots=$2; shift 2 ;;
      --xwayland) x11=; shift ;;
      *) wl_fail "gs_stack_start: unknown option $1" ;;
    esac
  done
  for tool in gnome-shell dbus-daemon dbus-send gdbus gsettings pipewire setsid; do
    command -v "$tool" >/dev/null || wl_fail "$tool is missing: run scripts/setup.sh"
  done
  local xdp=/usr/libexec/xdg-desktop-portal store=/usr/libexec/xdg-permission-store
  local gnome=/usr/libexec/xdg-desktop-portal-gnome
  [ -x "$xdp" ] && [ -x "$store" ] && [ -x "$gnome" ] ||
    wl_fail "GNOME's desktop portal is missing: run scripts/setup.sh"
  GS_STAGE_W=$((1280 * GS_SCALE)) GS_STAGE_H=$((1024 * GS_SCALE))
  WL_SCALE=$GS_SCALE WL_WIDTH=$GS_STAGE_W WL_HEIGHT=$GS_STAGE_H

  wl_make_work
  mkdir -p "$WL_WORK"/{bin,log,home,run,portals,shots}
  chmod 0700 "$WL_WORK/run"

  unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET SWAYSOCK DBUS_SESSION_BUS_ADDRESS I3SOCK
  export HOME="$WL_WORK/home"
  export XDG_RUNTIME_DIR="$WL_WORK/run"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
  export QT_QPA_PLATFORM=wayland NO_AT_BRIDGE=1
  # Only GNOME's back-ends, whatever else is installed.
  export XDG_DESKTOP_PORTAL_DIR="$WL_WORK/portals"
  local portal
  for portal in gnome-shell gnome gtk; do
    [ -f "/usr/share/xdg-desktop-portal/portals/$portal.portal" ] &&
      cp "/usr/share/xdg-desktop-portal/portals/$portal.portal" "$XDG_DESKTOP_PORTAL_DIR/"
  done

  local ext="$XDG_DATA_HOME/gnome-shell/extensions/lumidrop-test@lumidrop"
  mkdir -p "$ext" "$XDG_CONFIG_HOME"
  echo '{"uuid": "lumidrop-test@lumidrop", "name": "Lumidrop test access",
 "description": "Unsafe mode for the tests", "shell-version": ["43"]}' >"$ext/metadata.json"
  echo 'function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() { global.context.unsafe_mode = false; }' >"$ext/extension.js"
  if [ "$GS_SCALE" != 1 ]; then
    cat >"$XDG_CONFIG_HOME/monitors.xml" <<EOF
<monitors version="2">
  <configuration>
    <logicalmonitor>
      <x>0</x><y>0</y><scale>$GS_SCALE</scale><primary>yes</primary>
      <monitor>
        <monitorspec><connector>Meta-0</connector><vendor>MetaVendor</vendor><product>MetaVirtualMonitor</product><serial>0x00</serial></monitorspec>
        <mode><width>$GS_STAGE_W</width><height>$GS_STAGE_H</height><rate>60.000</rate></mode>
      </monitor>
    </logicalmonitor>
  </configuration>
</monitors>
EOF
  fi
  wl_own "$WL_WORK"
  wl_run test -x "$WL_WORK/bin" || wl_fail "the stack's user cannot reach $WL_WORK (set TMPDIR)"

  # Without a system bus of its own the shell dies at start, looking for logind.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system_bus"
  wl_spawn "$WL_WORK/log/system-bus.log" dbus-daemon --session --nofork --nopidfile \
    "--address=$DBUS_SYSTEM_BUS_ADDRESS"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  wl_spawn "$WL_WORK/log/dbus.log" dbus-daemon --session --nofork --nopidfile \
    "--address=$DBUS_SESSION_BUS_ADDRESS"
  wl_wait_for 10 'wl_bus_has org.freedesktop.DBus' || wl_fail "the session bus did not start"
  # Before the shell, which would have the bus start one at its first use: a second one
  # replacing that drops the calls in flight ("recipient disconnected without replying").
  wl_spawn "$WL_WORK/log/permission-store.log" "$store"
  wl_wait_for 10 'wl_bus_has org.freedesktop.impl.portal.PermissionStore' ||
    wl_fail "the permission store did not start"
  wl_run gsettings set org.gnome.shell enabled-extensions "['lumidrop-test@lumidrop']"
  # Animations only make the checks wait.
  wl_run gsettings set org.gnome.desktop.interface enable-animations false
  # The shell's notice at start-up ("Screen Lock disabled", with no display manager) shows as a
  # banner at the top of the screen, over the pattern, until the user is active again; the
  # notices stay in the tray, off the screen the tests read.
  wl_run gsettings set org.gnome.desktop.notifications show-banners false

  wl_spawn "$WL_WORK/log/pipewire.log" pipewire
  wl_wait_for 10 '[ -S "$XDG_RUNTIME_DIR/pipewire-0" ]' || wl_fail "pipewire did not start"
  gs_start_shell
  export WAYLAND_DISPLAY=lumidrop-gnome
  # The bus started before the display existed; what it starts from now on needs it.
  gs_bus_call -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.UpdateActivationEnvironment "{'WAYLAND_DISPLAY': '$WAYLAND_DISPLAY'}"
  # The shell is up here within about a second, under full load too (the slowest of 420 starts
  # beside stress-ng took 1.2 s). Once in several hundred starts under load it wrote nothing
  # after naming its Wayland display and never came up. Lumidrop does not run yet, so nothing of
  # it is excused: a shell not up after 20 s is ended, what its threads were waiting in is kept
  # beside its log (shell-stuck.log), and it is started once more.
  if ! gs_shell_up 20; then
    gs_stuck_shell >"$WL_WORK/log/shell-stuck.log" 2>&1
    gs_start_shell
    gs_shell_up 60 || wl_fail "gnome-shell did not start"
  fi
  local stage
  stage=$(gs_eval 'global.stage.width + "x" + global.stage.height')
  [ "$stage" = "\"${GS_STAGE_W}x$GS_STAGE_H\"" ] || wl_fail "the stage is $stage at scale $GS_SCALE"
  # It starts in the overview once start-up is over; a person leaves it first.
  wl_wait_for 20 '[ "$(gs_eval "Main.layoutManager._startingUp")" = false ]' ||
    wl_fail "gnome-shell did not finish its start-up"
  if [ -z "$x11" ]; then
    # The display and its cookie, as the shell hands them to what it starts.
    local display auth
    display=$(gs_eval 'imports.gi.GLib.getenv("DISPLAY")' | tr -d '"')
    auth=$(gs_eval 'imports.gi.GLib.getenv("XAUTHORITY")' | tr -d '"')
    [ -n "$display" ] && [ "$display" != null ] || wl_fail "the shell started no Xwayland"
    # For stack-guard.sh, which removes the display's socket and lock should the shell be killed.
    echo "$display" >"$WL_WORK/x11-display"
    export DISPLAY=$display
    [ -z "$auth" ] || [ "$auth" = null ] || export XAUTHORITY=$auth
  fi
  wl_wait_for 10 '[ "$(gs_eval "Main.overview.hide(); Main.overview.visible || Main.overview.animationInProgress")" = false ]' ||
    wl_fail "the overview stayed"
  gs_eval 'const {Clutter, GLib} = imports.gi;
    const seat = Clutter.get_default_backend().get_default_seat();
    global._lumidropPointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    global._lumidropKeys = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    true' >/dev/null || wl_fail "no virtual input devices"

  gs_permission "$screenshots"
  wl_spawn "$WL_WORK/log/portal-gnome.log" "$gnome"
  wl_wait_for 10 'wl_bus_has org.freedesktop.impl.portal.desktop.gnome' ||
    wl_fail "xdg-desktop-portal-gnome did not start"
  wl_spawn "$WL_WORK/log/portal.log" "$xdp"
  wl_wait_for 10 'wl_bus_has org.freedesktop.portal.Desktop' ||
    wl_fail "xdg-desktop-portal did not start"
}

gs_now='GLib.get_monotonic_time()'

gs_move() { # X Y, layout pixels (fractions allowed)
  gs_eval "const {GLib} = imports.gi;
    global._lumidropPointer.notify_absolute_motion($gs_now, $1 * $GS_SCALE, $2 * $GS_SCALE); true" >/dev/null
}

gs_button() { # BUTTON press|release
  local number state=PRESSED
  case $1 in left) number=1 ;; middle) number=2 ;; right) number=3 ;; *) wl_fail "gs_button $1" ;; esac
  [ "$2" = press ] || state=RELEASED
  gs_eval "const {Clutter, GLib} = imports.gi;
    global._lumidropPointer.notify_button($gs_now, $number, Clutter.ButtonState.$state); true" >/dev/null
}

gs_click() { gs_button "$1" press && sleep 0.03 && gs_button "$1" release; }

gs_key() { # KEYSYM
  local state
  for state in PRESSED RELEASED; do
    gs_eval "const {Clutter, GLib} = imports.gi;
      global._lumidropKeys.notify_keyval($gs_now, Clutter.KEY_$1, Clutter.KeyState.$state); true" >/dev/null
  done
}

# The shell's screenshot of a layout rectangle comes in device pixels.
gs_rect_colour() { # X Y W H, layout pixels
  [ -n "${IMAGE_COLOUR:-}" ] || wl_fail "IMAGE_COLOUR is not set"
  local file="$WL_WORK/shots/$((++GS_SHOT)).png"
  wl_run gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.ScreenshotArea "$1" "$2" "$3" "$4" false "$file" >/dev/null || return 1
  "$IMAGE_COLOUR" "$file"
  rm -f "$file"
}

# gs_pixel X Y: RRGGBB of the first device pixel of layout pixel (X, Y).
gs_pixel() {
  [ -n "${IMAGE_COLOUR:-}" ] || wl_fail "IMAGE_COLOUR is not set"
  local file="$WL_WORK/shots/$((++GS_SHOT)).png"
  wl_run gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.ScreenshotArea "$1" "$2" 1 1 false "$file" >/dev/null || return 1
  "$IMAGE_COLOUR" "$file" 0 0 1 1
  rm -f "$file"
}

# gs_windows: one line per window, its client rectangle (inside the shell's title bar that
# X11 windows get) in layout pixels.
gs_windows() {
  gs_eval "global.get_window_actors().map(a => a.meta_window).map(w => {
      const r = w.frame_rect_to_client_rect(w.get_frame_rect());
      return [w.get_id(), w.get_pid(), w.is_fullscreen() ? 1 : 0, r.x / $GS_SCALE, r.y / $GS_SCALE,
              r.width / $GS_SCALE, r.height / $GS_SCALE, w.get_title()].join(' ');
    }).join('|')" | sed 's/^"//; s/"$//' | tr '|' '\n'
}

gs_close() { # ID
  gs_eval "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_id() == $1)
    .forEach(w => w.delete(global.get_current_time())); true" >/dev/null
}

# The shell's own "Allow Applications to Take Screenshots?" question, while it is shown.
gs_access_dialog='Main.layoutManager.modalDialogGroup.get_children()
  .find(d => d.visible && d.constructor.name == "AccessDialog")'

gs_access_title() { # prints the question's title, nothing while none is shown
  gs_eval "const d = $gs_access_dialog;
    d ? d.contentLayout.get_children().map(c => c.title || '').join('') : ''" | tr -d '"'
}

gs_access_button() { # LABEL: prints the layout position of the button's centre
  gs_eval "const d = $gs_access_dialog;
    d ? d.buttonLayout.get_children().filter(b => b.label == '$1').map(b => {
      const [x, y] = b.get_transformed_position();
      return (x + b.width / 2) / $GS_SCALE + ' ' + (y + b.height / 2) / $GS_SCALE;
    }).join('') : ''" | tr -d '"'
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ "${1:-}" = run ] || { echo "usage: $0 run [--scale S] [--screenshots yes|no|ask] -- CMD..." >&2; exit 2; }
  shift
  opts=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do opts+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  gs_stack_start "${opts[@]}"
  wl_run "$@"
fi
