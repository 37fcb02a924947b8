# A private headless KDE Plasma desktop for the tests, beside stack.sh's sway: kwin_wayland 5.27
# on its virtual back-end, a session bus of its own, PipeWire and the desktop portal with KDE's
# back-end, as a Plasma session has them.
#
# Source it, then:
#   ks_stack_start [--scale S] [--xwayland]
#                                       starts everything, the logical output 1280x1024;
#                                       --xwayland: KWin's Xwayland, as a session has it, its
#                                       display in DISPLAY
#   ks_script JS                        runs a KWin script; prints what it hands to out(TEXT)
#   ks_input COMMAND...                 real input through KWin's fake-input protocol (see
#                                       kdeinput.c); needs KDEINPUT
#   ks_rect_colour X Y W H / ks_pixel X Y
#                                       as wl_rect_colour and wl_pixel, read through the portal;
#                                       need PORTAL_PROBE and IMAGE_COLOUR
#   ks_windows                          one line per window: id pid fullscreen x y w h title,
#                                       the rectangle its client area's
#   ks_close ID                         the close request a title bar's button sends
# and from stack.sh: wl_run, wl_spawn, wl_stage, wl_own, wl_wait_for, wl_fail, wl_stack_stop.
#
# The installed kwin_wayland carries a file capability that a container may refuse; a plain
# copy of it runs.
source "$(dirname "${BASH_SOURCE[0]}")/stack.sh"

KS_SCALE=1
KS_SCRIPTS=0

ks_stack_start() {
  local xwayland= x11=()
  while [ $# -gt 0 ]; do
    case $1 in
      --scale) KS_SCALE=$2; shift 2 ;;
      --xwayland) xwayland=1; shift ;;
      *) wl_fail "ks_stack_start: unknown option $1" ;;
    esac
  done
  for tool in kwin_wayland dbus-daemon dbus-send pipewire setsid; do
    command -v "$tool" >/dev/null || wl_fail "$tool is missing: run scripts/setup.sh"
  done
  local xdp=/usr/libexec/xdg-desktop-portal kde= each
  for each in /usr/lib/*/libexec/xdg-desktop-portal-kde /usr/libexec/xdg-desktop-portal-kde; do
    [ -x "$each" ] && kde=$each && break
  done
  [ -x "$xdp" ] && [ -n "$kde" ] || wl_fail "KDE's desktop portal is missing: run scripts/setup.sh"
  WL_SCALE=$KS_SCALE WL_WIDTH=1280 WL_HEIGHT=1024

  wl_make_work
  # The portal saves each screenshot in Pictures and answers 1 without it.
  mkdir -p "$WL_WORK"/{bin,log,home/Pictures,run,portals,shots,scripts}
  chmod 0700 "$WL_WORK/run"

  unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET SWAYSOCK DBUS_SESSION_BUS_ADDRESS I3SOCK
  export HOME="$WL_WORK/home"
  export XDG_RUNTIME_DIR="$WL_WORK/run"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  # KDE's portal offers Screenshot only on a desktop named KDE.
  export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
  export QT_QPA_PLATFORM=wayland NO_AT_BRIDGE=1
  export XDG_DESKTOP_PORTAL_DIR="$WL_WORK/portals"
  cp /usr/share/xdg-desktop-portal/portals/kde.portal "$XDG_DESKTOP_PORTAL_DIR/"
  wl_own "$WL_WORK"
  wl_run test -x "$WL_WORK/bin" || wl_fail "the stack's user cannot reach $WL_WORK (set TMPDIR)"

  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  wl_spawn "$WL_WORK/log/dbus.log" dbus-daemon --session --nofork --nopidfile \
    "--address=$DBUS_SESSION_BUS_ADDRESS"
  wl_wait_for 10 'wl_bus_has org.freedesktop.DBus' || wl_fail "the session bus did not start"
  wl_spawn "$WL_WORK/log/pipewire.log" pipewire

  local kwin
  kwin=$(wl_stage "$(command -v kwin_wayland)")
  # KWin hands Xwayland's display and cookie to the programs it is told to start, each given
  # as one command line.
  [ -z "$xwayland" ] ||
    x11=(--xwayland -- "sh -c 'echo \"\$DISPLAY \$XAUTHORITY\" >\"\$0.tmp\" && mv \"\$0.tmp\" \"\$0\"' $WL_WORK/x11.ready")
  # Fake input only without permission checks; script output only with its logging on.
  KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_LOGGING_RULES='kwin_scripting=true' \
    wl_spawn "$WL_WORK/log/kwin.log" "$kwin" --virtual --width 1280 --height 1024 \
    --scale "$KS_SCALE" --socket lumidrop-kde --no-lockscreen --no-global-shortcuts --no-kactivities \
    "${x11[@]}"
  wl_wait_for 30 '[ -S "$XDG_RUNTIME_DIR/lumidrop-kde" ] && wl_bus_has org.kde.KWin' ||
    wl_fail "kwin_wayland did not start"
  if [ -n "$xwayland" ]; then
    wl_wait_for 20 '[ -s "$WL_WORK/x11.ready" ]' || wl_fail "KWin started no Xwayland"
    local display auth
    read -r display auth <"$WL_WORK/x11.ready"
    [ -n "$display" ] || wl_fail "KWin started no Xwayland"
    # For stack-guard.sh, which removes the display's socket and lock should KWin be killed.
    echo "$display" >"$WL_WORK/x11-display"
    export DISPLAY=$display
    [ -z "$auth" ] || export XAUTHORITY=$auth
  fi
  export WAYLAND_DISPLAY=lumidrop-kde
  # The bus started before the display existed; what it starts from now on needs it.
  wl_run dbus-send --session --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.UpdateActivationEnvironment "dict:string:string:WAYLAND_DISPLAY,$WAYLAND_DISPLAY"

  wl_spawn "$WL_WORK/log/portal-kde.log" "$kde"
  wl_wait_for 10 'wl_bus_has org.freedesktop.impl.portal.desktop.kde' ||
    wl_fail "xdg-desktop-portal-kde did not start"
  wl_spawn "$WL_WORK/log/portal.log" "$xdp"
  wl_wait_for 10 'wl_bus_has org.freedesktop.portal.Desktop' ||
    wl_fail "xdg-desktop-portal did not start"
}

ks_kwin() { wl_run dbus-send --session --print-reply=literal --dest=org.kde.KWin /Scripting "$@"; }

# KWin hands a script's print() to its log; each run marks its lines with a tag of its own.
ks_script() { # JS
  # Unique also across the subshells of command substitutions.
  local name="lumidrop${BASHPID}_$((++KS_SCRIPTS))"
  local file="$WL_WORK/scripts/$name.js"
  printf 'function out(text) { print("%s " + text); }\n%s\nout("%s");\n' "$name" "$1" "END" >"$file"
  chmod 0644 "$file"
  ks_kwin org.kde.kwin.Scripting.loadScript "string:$file" "string:$name" >/dev/null
  ks_kwin org.kde.kwin.Scripting.start >/dev/null
  wl_wait_for 5 'grep -a "^js: $name END$" "$WL_WORK/log/kwin.log" >/dev/null' || {
    ks_kwin org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null
    echo "ks_script: $name gave no answer" >&2
    return 1
  }
  ks_kwin org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null
  sed -n "s/^js: $name //p" "$WL_WORK/log/kwin.log" | sed '$d'
}

ks_input() {
  [ -n "${KDEINPUT:-}" ] || wl_fail "KDEINPUT is not set"
  [ -x "$WL_WORK/bin/kdeinput" ] || wl_stage "$KDEINPUT" >/dev/null
  wl_run "$WL_WORK/bin/kdeinput" "$@"
}

# ks_windows: the client area (the surface: KWin draws the decorations itself), which is what a
# program's own coordinates start from.
ks_windows() {
  ks_script 'workspace.clientList().forEach(c => {
    const r = c.bufferGeometry;
    out([c.internalId, c.pid, c.fullScreen ? 1 : 0, r.x, r.y, r.width, r.height, c.caption].join(" "));
  });'
}

ks_close() { # ID
  ks_script "workspace.clientList().filter(c => c.internalId == '$1').forEach(c => c.closeWindow());" >/dev/null
}

# The portal's picture of the whole output, in device pixels.
ks_shot() { # prints the file
  [ -n "${PORTAL_PROBE:-}" ] && [ -n "${IMAGE_COLOUR:-}" ] || wl_fail "PORTAL_PROBE and IMAGE_COLOUR must be set"
  [ -x "$WL_WORK/bin/portal_probe" ] || wl_stage "$PORTAL_PROBE" >/dev/null
  local file="$WL_WORK/shots/${BASHPID}_$((++KS_SCRIPTS)).png"
  wl_run "$WL_WORK/bin/portal_probe" --save "$file" >/dev/null && echo "$file"
}

ks_rect_colour() { # X Y W H, layout pixels
  local file s=$KS_SCALE
  file=$(ks_shot) || return 1
  "$IMAGE_COLOUR" "$file" $(($1 * s)) $(($2 * s)) $(($3 * s)) $(($4 * s))
  rm -f "$file"
}

ks_pixel() { # X Y: the first device pixel of a layout pixel
  local file s=$KS_SCALE
  file=$(ks_shot) || return 1
  "$IMAGE_COLOUR" "$file" $(($1 * s)) $(($2 * s)) 1 1
  rm -f "$file"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ "${1:-}" = run ] || { echo "usage: $0 run [--scale S] -- CMD..." >&2; exit 2; }
  shift
  opts=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do opts+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  ks_stack_start "${opts[@]}"
  wl_run "$@"
fi
