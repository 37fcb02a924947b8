# Shared by the end-to-end tests: a private Xvfb, the program in a scratch working directory,
# and small helpers around xdotool and xprobe. Source it; it expects LUMIDROP and XPROBE set.
set -euo pipefail

E2E_WORK=$(mktemp -d)
# The mark of everything this test starts (sweep.sh).
export LUMIDROP_E2E_WORK=$E2E_WORK
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_LIB_DIR/sweep.sh"
# The sweep after this shell, however it ends: SIGKILL included.
setsid -f env -u LUMIDROP_E2E_WORK bash "$E2E_LIB_DIR/sweep.sh" watch $$ "$E2E_WORK" \
  </dev/null >/dev/null 2>&1
mkdir -m 0700 "$E2E_WORK/runtime"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
# Qt's colour dialog keeps its custom colours in the user's config folder: keep ours apart.
export XDG_CONFIG_HOME="$E2E_WORK/config"
E2E_XVFB_PID=
E2E_APP_PID=

# At the test's end, a failure and a signal too: nothing it started stays. A trap of its own
# that runs commands first hands on the test's status, or the test would end with theirs.
#   e2e_cleanup [STATUS]
e2e_cleanup() {
  local status=${1:-$?}
  trap - EXIT INT TERM HUP
  e2e_sweep "$E2E_WORK"
  wait 2>/dev/null || true
  exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_xvfb [Xvfb arguments...]: a server of its own on a free display number.
start_xvfb() {
  local fifo="$E2E_WORK/displayfd"
  mkfifo "$fifo"
  local args=("$@")
  [ ${#args[@]} -gt 0 ] || args=(-screen 0 1280x1024x24)
  Xvfb -displayfd 3 -nolisten tcp -noreset "${args[@]}" 3>"$fifo" >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  local number
  read -r -t 10 number <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$number"
}

# start_xorg_dummy: a server of its own on a free display number: Xorg with the dummy video
# driver, whose RandR outputs DUMMY0 (connected, the primary) to DUMMY15 are real outputs where
# Xvfb has only monitors, as window managers that place windows by outputs (mutter, muffin, KWin,
# GDK's) and Wine read them. Give DUMMY1 and the others a mode with xrandr --addmode, then lay
# them out. Xorg itself rather than Debian's wrapper: the dummy driver needs no console, so the
# server runs as whoever starts it, root or not, and reads its configuration from anywhere.
start_xorg_dummy() {
  local xorg=/usr/lib/xorg/Xorg dir="$E2E_WORK/xorg" fifo="$E2E_WORK/displayfd" number
  [ -x "$xorg" ] && [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    fail "Xorg or its dummy video driver is missing: run scripts/setup.sh"
  # An empty folder for the configuration snippets, so that only this file counts; no input
  # devices but XTEST's: the machine's keyboards and mice are not the test's.
  mkdir -p "$dir/conf.d"
  cat >"$dir/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
EndSection
CONF
  mkfifo "$fifo"
  "$xorg" -config "$dir/xorg.conf" -configdir "$dir/conf.d" -logfile "$dir/log" -displayfd 3 \
    -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  read -r -t 20 number <"$fifo" ||
    fail "Xorg did not start: $(grep -F '(EE)' "$dir/log" 2>/dev/null | tail -n 3 | tr '\n' ' ')"
  export DISPLAY=":$number"
}

# dummy_outputs SECOND PRIMARY: on start_xorg_dummy's server, the output DUMMY1 at the origin
# in the mode SECOND (WIDTHxHEIGHT, one of the driver's, such as 1024x768, 1280x1024 or
# 1920x1080) and the primary DUMMY0 right of it in the mode PRIMARY. The screen takes the size of
# both, and the root pixels below the lower one show on no output.
dummy_outputs() {
  xrandr --addmode DUMMY1 "$1" &&
    xrandr --output DUMMY1 --mode "$1" --pos 0x0 --output DUMMY0 --mode "$2" --pos "${1%x*}x0" \
      --primary || fail "xrandr did not lay out the outputs"
  local want="DUMMY0 $2+${1%x*}+0 DUMMY1 $1+0+0"
  [ "$(dummy_layout)" = "$want" ] || fail "the outputs are $(dummy_layout), not $want"
}
# dummy_layout: the connected outputs and where they are, in the server's order.
dummy_layout() {
  xrandr | awk '$2 == "connected" { for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { printf "%s%s %s", sep, $1, $i; sep = " "; break } } END { print "" }'
}

# find_window SECONDS SEARCH-ARGUMENTS...: the first window `xdotool search` finds within
# SECONDS. It polls rather than --sync, with which a window that goes away during the search
# (Wine makes short-lived ones) ends the search with an X error.
find_window() {
  local deadline=$((SECONDS + $1)) found
  shift
  while :; do
    found=$(xdotool search "$@" 2>/dev/null | head -n1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# start_app: the program in the scratch directory; sets APP_WINDOW to its main window.
start_app() {
  mkdir -p "$E2E_WORK/cwd"
  (cd "$E2E_WORK/cwd" && exec env -u QT_QPA_PLATFORM "$LUMIDROP" >"$E2E_WORK/app.log" 2>&1) &
  E2E_APP_PID=$!
  APP_WINDOW=$(find_window 15 --onlyvisible --all --pid "$E2E_APP_PID" \
    --name '^Lumidrop - The Lumidrop$') || fail "the main window did not appear"
  # Mapped is not yet painted, nor drawn by a compositor.
  wait_for 10 app_drawn || fail "the main window is not drawn"
}

# scaled X: a logical length at the program's scale, in device pixels.
scaled() { awk -v v="$1" -v s="${QT_SCALE_FACTOR:-1}" 'BEGIN { printf "%d\n", v * s + 0.5 }'; }

# app_drawn: the screen shows the main window painted where it is: the colour panel's inside
# (client 252,91 size 96x59) of one colour, the window not (an unpainted window shows what was
# there before: the root's pattern, or one colour).
app_drawn() {
  local wx wy ww wh
  read -r wx wy ww wh < <(window_geometry) || return 1
  [ "$(rect_colour "$wx" "$wy" "$ww" "$wh")" = mixed ] &&
    [ "$(rect_colour $((wx + $(scaled 252))) $((wy + $(scaled 91))) "$(scaled 96)" "$(scaled 59)")" != mixed ]
}

# app_settled [sniff|pick]: the program has handled all input sent before, and the screen shows
# what came of it. The pointer goes onto the button (Sniff at client 248,8 size 104x35 or Pick
# Color at 248,51 size 104x27), which must not be under it: Qt paints all that is due in a
# window at once, so once the button looks otherwise (its hover highlight, or a repaint of the
# window from an earlier event such as its activation), every change made before the pointer
# came is on the screen too. The pointer goes back, and the button's look changes once more.
app_settled() {
  local by=8 bh=35 bx ry look x y
  [ "${1:-sniff}" = sniff ] || { by=51 bh=27; }
  read -r bx ry < <(client_to_root 248 "$by")
  look=$("$XPROBE" sum "$bx" "$ry" 104 "$bh")
  read -r x y < <(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
  xdotool mousemove $((bx + 52)) $((ry + bh / 2))
  wait_for 5 "[ \"\$(\"\$XPROBE\" sum $bx $ry 104 $bh)\" != $look ]" ||
    fail "no hover highlight on the ${1:-sniff} button"
  look=$("$XPROBE" sum "$bx" "$ry" 104 "$bh")
  xdotool mousemove "$x" "$y"
  wait_for 5 "[ \"\$(\"\$XPROBE\" sum $bx $ry 104 $bh)\" != $look ]" ||
    fail "the ${1:-sniff} button kept its hover highlight"
}

# start_box: the program in the scratch directory, when it shows the error box before its main
# window; sets BOX to the box and focuses it.
start_box() {
  (cd "$E2E_WORK/cwd" && exec "$LUMIDROP" >"$E2E_WORK/app.log" 2>&1) &
  E2E_APP_PID=$!
  BOX=$(find_window 30 --onlyvisible --name '^Lumidrop$') || fail "no error box"
  if xdotool search --onlyvisible --name '^Lumidrop - The Lumidrop$' >/dev/null 2>&1; then
    fail "the main window is visible before the box is answered"
  fi
  xdotool windowfocus --sync "$BOX" 2>/dev/null || true
}

# wait_app_exit SECONDS: waits for the program and sets APP_EXIT to its exit code.
wait_app_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$E2E_APP_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end"
    sleep 0.05
  done
  APP_EXIT=0
  wait "$E2E_APP_PID" || APP_EXIT=$?
  E2E_APP_PID=
}

# wait_for SECONDS COMMAND: polls a shell condition.
wait_for() {
  local deadline=$((SECONDS + $1))
  until eval "$2"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

window_geometry() { "$XPROBE" geometry "$APP_WINDOW"; }
pixel() { "$XPROBE" pixel "$1" "$2"; }
rect_colour() { "$XPROBE" rect "$@"; }

# client_to_root X Y: prints root coordinates of a point in the main window's client area.
client_to_root() {
  read -r wx wy _ _ < <(window_geometry)
  echo "$((wx + $1)) $((wy + $2))"
}

# click_client X Y [BUTTON]: a real pointer click at client coordinates.
click_client() {
  read -r rx ry < <(client_to_root "$1" "$2")
  # No --sync: it waits for a motion event that never comes when the pointer is already there.
  xdotool mousemove "$rx" "$ry" sleep 0.05 click "${3:-1}"
}

focus_app() { xdotool windowfocus --sync "$APP_WINDOW" 2>/dev/null || xdotool windowfocus "$APP_WINDOW"; }

# type_text TEXT: real key events into the focused control.
type_text() { xdotool type --delay 20 "$1"; }
press_key() { xdotool key --delay 20 "$@"; }

# move_app X Y: moves the main window as a window manager would and waits until it is there.
move_app() {
  xdotool windowmove --sync "$APP_WINDOW" "$1" "$2" 2>/dev/null || xdotool windowmove "$APP_WINDOW" "$1" "$2"
  wait_for 5 "[ \"\$(window_geometry | cut -d' ' -f1-2)\" = '$1 $2' ]" || fail "main window not moved to $1,$2"
  wait_for 5 app_drawn || fail "main window not drawn at $1,$2"
}

close_app() { "$XPROBE" close "$APP_WINDOW"; }

# panel_colour: RRGGBB of the colour panel's inside (client 248,87 size 104x67, one-pixel
# border), or "mixed".
panel_colour() {
  local px py
  read -r px py < <(client_to_root 252 91)
  rect_colour "$px" "$py" 96 59
}

# apply_web_code RRGGBB: types #RRGGBB over the web code field's text (client 172,133 size
# 73x23) with real keys, presses Return and waits until the panel shows it.
apply_web_code() {
  focus_app
  click_client 200 144
  press_key ctrl+a
  type_text "#$1"
  press_key Return
  wait_for 5 "[ \"\$(panel_colour)\" = $1 ]" || fail "panel did not take #$1"
}

# answer_box KEY: waits for the error box, answers it with KEY (Return for OK, Escape for
# Cancel) and waits until it is gone.
answer_box() {
  local box
  box=$(find_window 10 --onlyvisible --name '^Lumidrop$') || fail "no error box"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  press_key "$1"
  wait_for 5 '! xdotool search --onlyvisible --name "^Lumidrop\$" >/dev/null 2>&1' ||
    fail "the error box did not close"
}
