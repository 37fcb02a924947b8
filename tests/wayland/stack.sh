# A private headless Wayland desktop for the tests, like Xvfb for X11: sway on the headless
# backend, its own D-Bus session bus, PipeWire, xdg-desktop-portal-wlr and xdg-desktop-portal.
#
# Source it, then:
#   wl_stack_start [--size WxH] [--scale S] [--at X,Y] [--second WxH,X,Y,S] [--xwayland]
#                  [--debug]            starts everything; stopped again on exit. The output
#                                       HEADLESS-1 (Qt's primary screen) at layout X,Y, a second
#                                       output HEADLESS-2 if asked for, Xwayland as real sessions
#                                       have it (started at the first X client; its display in
#                                       WL_X11_DISPLAY) if asked for, sway's debug log if asked
#                                       for; the layout's top-left corner must be 0,0
#   wl_stage FILE                       copies an executable where the stack's user can run it
#   wl_run CMD...                       runs a client on the stack (as the stack's user)
#   wl_spawn LOG CMD...                 the same in the background; sets WL_PID
#   wl_pointer CMD...                   real pointer input (see wlpointer.c); needs WLPOINTER
#   wl_key KEY... / wl_type TEXT        real key input through wtype
#   wl_rect_colour X Y W H              RRGGBB when the screen's rectangle is one colour, else "mixed"
#   wl_pixel X Y                        RRGGBB of the first device pixel of a layout pixel
#   wl_pattern_colour X Y               the colour pattern_window shows at a device pixel
#   wl_window_rect TITLE-REGEX          x y w h of a mapped window, in layout pixels
#   wl_own PATH...                      hands files made by the test to the stack's user
#   wl_stack_stop
# Or run a command on a fresh stack: stack.sh run [--size WxH] [--scale S] -- CMD...
#
# sway refuses to run as root, so as root everything here runs as "nobody" (or
# LUMIDROP_WAYLAND_USER); the test itself stays root and reads the results.
set -euo pipefail

WL_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WL_WORK=
WL_PIDS=()
WL_PID=
WL_WIDTH=1280
WL_HEIGHT=1024
WL_SCALE=1
WL_X=0
WL_Y=0
WL_SECOND=
WL_DEBUG=
WL_XWAYLAND=disable
WL_X11_DISPLAY=
WL_AS=()

wl_fail() {
  echo "FAIL: $*" >&2
  [ -z "$WL_WORK" ] || wl_stack_log
  exit 1
}

wl_wait_for() { # SECONDS COMMAND
  local deadline=$((SECONDS + $1))
  until eval "$2"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.02
  done
}

wl_run() { "${WL_AS[@]}" "$@"; }

# Each daemon and client leads a process group of its own, so that stopping it also ends
# what it started (the bus's activated services among them) and never the test.
wl_spawn() { # LOG CMD...
  local log=$1
  shift
  setsid "${WL_AS[@]}" "$@" >"$log" 2>&1 </dev/null &
  WL_PID=$!
  WL_PIDS+=("$WL_PID")
  # For stack-guard.sh, which may have to end the group after the test is gone.
  echo "$WL_PID" >>"$WL_WORK/pgids"
}

wl_stage() { # FILE: prints the staged copy's path
  local staged
  staged="$WL_WORK/bin/$(basename "$1")"
  cp "$1" "$staged"
  chmod 0755 "$staged"
  echo "$staged"
}

wl_own() { [ ${#WL_AS[@]} -eq 0 ] || chown -R "$WL_UID:$WL_GID" "$@"; }

wl_bus_has() { wl_run dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'; }

wl_stack_log() { # prints the stack's logs, for a failure
  local log
  for log in "$WL_WORK"/log/*.log; do
    [ -s "$log" ] || continue
    echo "---- $(basename "$log")" >&2
    tail -n 15 "$log" >&2
  done
}

# wl_make_work: the stack's scratch folder, stopped and removed on exit; as root, the user
# everything on the stack runs as.
wl_make_work() {
  WL_WORK=$(mktemp -d)
  chmod 0755 "$WL_WORK"
  trap wl_stack_stop EXIT
  # A signal ends the test through its EXIT trap. CTest's time-out gives none (it SIGKILLs
  # the test and what it finds of its descendants by their parent), so a guard outside the
  # test's tree takes the stack down then; everything started on the stack inherits
  # LUMIDROP_STACK, by which the guard finds what left the stack's process groups.
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  export LUMIDROP_STACK=$WL_WORK
  (env -u LUMIDROP_STACK setsid bash "$WL_DIR/stack-guard.sh" watch $$ "$WL_WORK" \
    </dev/null >/dev/null 2>&1 &)
  if [ "$(id -u)" -eq 0 ]; then
    local user=${LUMIDROP_WAYLAND_USER:-nobody}
    WL_UID=$(id -u "$user")
    WL_GID=$(id -g "$user")
    WL_AS=(setpriv "--reuid=$WL_UID" "--regid=$WL_GID" --clear-groups --)
  fi
}

wl_stack_start() {
  WL_XWAYLAND=disable WL_X11_DISPLAY=
  while [ $# -gt 0 ]; do
    case $1 in
      --size) IFS=x read -r WL_WIDTH WL_HEIGHT <<<"$2"; shift 2 ;;
      --scale) WL_SCALE=$2; shift 2 ;;
      --at) IFS=, read -r WL_X WL_Y <<<"$2"; shift 2 ;;
      --second) WL_SECOND=$2; shift 2 ;;
      --xwayland) WL_XWAYLAND=enable; shift ;;
      --debug) WL_DEBUG=-d; shift ;;
      *) wl_fail "wl_stack_start: unknown option $1" ;;
    esac
  done
  for tool in sway dbus-daemon dbus-send pipewire grim wtype setsid; do
    command -v "$tool" >/dev/null || wl_fail "$tool is missing: run scripts/setup.sh"
  done
  local wlr=/usr/libexec/xdg-desktop-portal-wlr xdp=/usr/libexec/xdg-desktop-portal
  [ -x "$wlr" ] && [ -x "$xdp" ] || wl_fail "the desktop portal is missing: run scripts/setup.sh"

  wl_make_work
  mkdir -p "$WL_WORK"/{bin,log,home,run}
  chmod 0700 "$WL_WORK/run"
  wl_own "$WL_WORK"
  wl_run test -x "$WL_WORK/bin" || wl_fail "the stack's user cannot reach $WL_WORK (set TMPDIR)"

  # Nothing of a desktop this may run inside leaks in.
  unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET SWAYSOCK DBUS_SESSION_BUS_ADDRESS I3SOCK
  export HOME="$WL_WORK/home"
  export XDG_RUNTIME_DIR="$WL_WORK/run"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
  export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
  export QT_QPA_PLATFORM=wayland
  # The accessibility bus is not part of what is tested; GTK would start it with the portal.
  export NO_AT_BRIDGE=1

  local outputs="output HEADLESS-1 mode ${WL_WIDTH}x${WL_HEIGHT} position $WL_X $WL_Y scale $WL_SCALE"
  export WLR_HEADLESS_OUTPUTS=1
  if [ -n "$WL_SECOND" ]; then
    local size2 x2 y2 scale2
    IFS=, read -r size2 x2 y2 scale2 <<<"$WL_SECOND"
    outputs+=$'\n'"output HEADLESS-2 mode $size2 position $x2 $y2 scale $scale2"
    WLR_HEADLESS_OUTPUTS=2
  fi
  cat >"$WL_WORK/sway.conf" <<EOF
xwayland $WL_XWAYLAND
$outputs
default_border none
default_floating_border none
focus_follows_mouse no
exec sh -c 'echo "\$WAYLAND_DISPLAY \$SWAYSOCK \${DISPLAY:-}" >"$WL_WORK/sway.tmp" && mv "$WL_WORK/sway.tmp" "$WL_WORK/sway.ready"'
EOF
  wl_spawn "$WL_WORK/log/sway.log" sway $WL_DEBUG -c "$WL_WORK/sway.conf"
  wl_wait_for 10 '[ -s "$WL_WORK/sway.ready" ]' || wl_fail "sway did not start"
  local socket swaysock
  read -r socket swaysock WL_X11_DISPLAY <"$WL_WORK/sway.ready"
  if [ "$WL_XWAYLAND" != disable ]; then
    [ -n "$WL_X11_DISPLAY" ] || wl_fail "sway started no Xwayland"
    # For stack-guard.sh, which removes the display's socket and lock should sway be killed.
    echo "$WL_X11_DISPLAY" >"$WL_WORK/x11-display"
    # As in a real session, every client sees both displays.
    export DISPLAY=$WL_X11_DISPLAY
  fi
  export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$socket" SWAYSOCK=$swaysock

  # Started after sway, so that the services the bus activates find the display.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  wl_spawn "$WL_WORK/log/dbus.log" dbus-daemon --session --nofork --nopidfile \
    "--address=$DBUS_SESSION_BUS_ADDRESS"
  wl_wait_for 10 'wl_bus_has org.freedesktop.DBus' || wl_fail "the session bus did not start"

  # xdg-desktop-portal-wlr exits at once without PipeWire.
  wl_spawn "$WL_WORK/log/pipewire.log" pipewire
  wl_wait_for 10 '[ -S "$XDG_RUNTIME_DIR/pipewire-0" ]' || wl_fail "pipewire did not start"
  wl_spawn "$WL_WORK/log/portal-wlr.log" "$wlr"
  wl_wait_for 10 'wl_bus_has org.freedesktop.impl.portal.desktop.wlr' ||
    wl_fail "xdg-desktop-portal-wlr did not start"
  # Only the wlroots and GTK back-ends, whatever other desktops' portals are installed.
  export XDG_DESKTOP_PORTAL_DIR="$WL_WORK/portals"
  mkdir -p "$XDG_DESKTOP_PORTAL_DIR"
  local portal
  for portal in wlr gtk; do
    cp "/usr/share/xdg-desktop-portal/portals/$portal.portal" "$XDG_DESKTOP_PORTAL_DIR/"
  done
  wl_spawn "$WL_WORK/log/portal.log" "$xdp"
  wl_wait_for 10 'wl_bus_has org.freedesktop.portal.Desktop' ||
    wl_fail "xdg-desktop-portal did not start"
}

# wl_group_alive PGID: whether a process of the group still runs. Zombies do not count: an
# activated service that died is reparented, and not every init reaps.
wl_group_alive() { ps -e -o pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { f = 1 } END { exit !f }'; }

# wl_leftovers WORK PGID...: after a stop, prints what of that stack is left: a process group
# still running, any other process that names the stack in its environment (outside the
# test's own group), a mount under its folder, the folder.
wl_leftovers() {
  local work=$1 pid own file
  shift
  for pid in "$@"; do ! wl_group_alive "$pid" || echo "process group $pid"; done
  own=$(ps -o pgid= -p $$ | tr -d ' ')
  for file in $(grep -lzxF "LUMIDROP_STACK=$work" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$(ps -o pgid= -p "$pid" | tr -d ' ')" != "$own" ] || continue
    ps -o stat= -p "$pid" | grep -qv '^Z' && echo "process $(ps -o pid=,comm= -p "$pid")"
  done
  awk -v w="$work/" 'index($2, w) == 1 { print "mount " $2 }' /proc/mounts
  [ ! -e "$work" ] || echo "folder $work"
}

wl_stack_stop() {
  [ -n "$WL_WORK" ] || return 0
  local guard
  guard=$(cat "$WL_WORK/guard.pid" 2>/dev/null) || true
  env -u LUMIDROP_STACK bash "$WL_DIR/stack-guard.sh" now $$ "$WL_WORK"
  [ -z "$guard" ] || kill "$guard" 2>/dev/null || true
  wait 2>/dev/null || true
  WL_PIDS=()
  WL_LAYOUT=
  WL_WORK=
}

# wl_layout_size: W H of the layout in logical pixels, from 0,0 to the far edges of the outputs.
wl_layout_size() {
  wl_run swaymsg -t get_outputs | jq -r \
    '[.[] | .rect | {r: (.x + .width), b: (.y + .height)}] | "\(map(.r) | max) \(map(.b) | max)"'
}

wl_pointer() {
  [ -n "${WLPOINTER:-}" ] || wl_fail "WLPOINTER is not set"
  [ -x "$WL_WORK/bin/wlpointer" ] || wl_stage "$WLPOINTER" >/dev/null
  [ -n "${WL_LAYOUT:-}" ] || WL_LAYOUT=$(wl_layout_size)
  local lw lh
  read -r lw lh <<<"$WL_LAYOUT"
  wl_run "$WL_WORK/bin/wlpointer" --size "${lw}x$lh" "$@"
}

# The first key of a fresh virtual keyboard is lost unless wtype waits a little first.
wl_key() { local args=() key; for key in "$@"; do args+=(-k "$key"); done; wl_run wtype -s 150 "${args[@]}"; }
wl_type() { wl_run wtype -s 150 -d 20 "$1"; }

wl_rect_colour() { # X Y W H, layout pixels
  wl_run grim -t ppm -g "$1,$2 $3x$4" - | {
    read -r _ && read -r _ && read -r _
    od -An -v -tx1 -w3 | sort -u | head -n 2
  } | awk '{ line = toupper($1 $2 $3) } END { print (NR == 1 ? line : "mixed") }'
}

# wl_pixel X Y: RRGGBB of the first device pixel of layout pixel (X, Y).
wl_pixel() {
  wl_run grim -t ppm -g "$1,$2 1x1" - | {
    read -r _ && read -r _ && read -r _
    head -c 3 | od -An -tx1
  } | awk '{ print toupper($1 $2 $3) }'
}

# wl_pattern_colour X Y: the colour pattern_window gives device pixel (X, Y).
wl_pattern_colour() { printf '%02X%02X%02X\n' $(($1 & 255)) $(($2 & 255)) $(((($1 >> 8) << 4 | ($2 >> 8)) & 255)); }

wl_window_rect() { # TITLE-REGEX: x y w h of the first mapped window whose title matches
  wl_run swaymsg -t get_tree | jq -r --arg t "$1" \
    'first(.. | objects | select(.pid? and .visible? and ((.name // "") | test($t)))) | .rect
     | "\(.x) \(.y) \(.width) \(.height)"' 2>/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ "${1:-}" = run ] || { echo "usage: $0 run [--size WxH] [--scale S] -- CMD..." >&2; exit 2; }
  shift
  opts=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do opts+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  wl_stack_start "${opts[@]}"
  wl_run "$@"
fi
