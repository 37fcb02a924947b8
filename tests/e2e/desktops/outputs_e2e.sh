#!/usr/bin/env bash
# Sniffing on two real RandR outputs (Xorg's dummy driver), the primary right of another screen
# at the origin, under the window manager named in LUMIDROP_E2E_DESKTOP, which places windows by
# those outputs. The pick window covers exactly the primary, full screen; the frozen image is the
# screen as it was, the main window included; a release picks that very pixel, at the primary's
# corners and at odd pixels, with any button; a release over the other screen, after a click or
# a drag from the primary, picks nothing and the sniff goes on. The main window's stored place,
# on either screen, round-trips exactly.
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/../sniff_lib.sh"
source "$(dirname "$0")/wm_lib.sh"

fail() {
  echo "FAIL: $*" >&2
  [ ! -s "$E2E_WORK/app.log" ] || sed 's/^/  lumidrop: /' "$E2E_WORK/app.log" >&2
  [ ! -s "$E2E_WORK/desktop.log" ] || tail -n 20 "$E2E_WORK/desktop.log" | sed 's/^/  desktop: /' >&2
  exit 1
}

DESKTOP=${LUMIDROP_E2E_DESKTOP:?}
panel_from_window_under_mutter "$DESKTOP"
SECOND_W=1280 SECOND_H=1024
PRIMARY_X=$SECOND_W PRIMARY_W=1920 PRIMARY_H=1080
PRIMARY_RIGHT=$((PRIMARY_X + PRIMARY_W - 1)) PRIMARY_BOTTOM=$((PRIMARY_H - 1))
start_xorg_dummy
dummy_outputs ${SECOND_W}x$SECOND_H ${PRIMARY_W}x$PRIMARY_H
LAYOUT=$(dummy_layout)
start_desktop_session

# output_rate OUTPUT: the refresh rate of the output's mode, as mutter works it out.
output_rate() {
  xrandr --verbose | awk -v output="$1" '
    function total(line) { sub(/.* total +/, "", line); return line + 0 }
    $1 == output { inside = 1; next }
    /^[^ \t]/ { inside = 0 }
    inside && !found && /\*current/ {
      sub(/MHz.*/, ""); clock = $NF
      getline; h = total($0); getline; v = total($0)
      printf "%.6f\n", clock * 1e6 / (h * v); found = 1
    }'
}
# logical_monitor X Y PRIMARY OUTPUT WIDTH HEIGHT: one output of a stored layout. An output
# without EDID is vendor, product and serial "unknown" to mutter.
logical_monitor() {
  cat <<XML
    <logicalmonitor>
      <x>$1</x><y>$2</y><scale>1</scale><primary>$3</primary>
      <monitor>
        <monitorspec>
          <connector>$4</connector><vendor>unknown</vendor><product>unknown</product><serial>unknown</serial>
        </monitorspec>
        <mode><width>$5</width><height>$6</height><rate>$(output_rate "$4")</rate></mode>
      </monitor>
    </logicalmonitor>
XML
}
# mutter and muffin lay the outputs out anew when they start, side by side from the primary,
# unless the layout is the one they have stored for these outputs.
{
  echo '<monitors version="2">'
  echo '  <configuration>'
  logical_monitor "$PRIMARY_X" 0 yes DUMMY0 "$PRIMARY_W" "$PRIMARY_H"
  logical_monitor 0 0 no DUMMY1 "$SECOND_W" "$SECOND_H"
  echo '  </configuration>'
  echo '</monitors>'
} >"$XDG_CONFIG_HOME/monitors.xml"
cp "$XDG_CONFIG_HOME/monitors.xml" "$XDG_CONFIG_HOME/cinnamon-monitors.xml"
DESKTOP_PANELS=none start_desktop "$DESKTOP"
[ "$(dummy_layout)" = "$LAYOUT" ] || fail "$DESKTOP changed the outputs to $(dummy_layout)"

# start_at X Y: the program started with its window stored there; the window manager puts it
# there.
start_at() {
  write_position "$1" "$2"
  start_app
  wait_for 10 "[ \"\$(frame_origin)\" = '$1 $2' ]" || fail "main window placed at $(frame_origin), stored $1 $2"
  # KWin lets the first key event after its start go by.
  press_key shift
}
# close_and_check X Y: closes the main window; the file must hold the place it was started at.
close_and_check() {
  close_app
  wait_app_exit 10
  [ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
  [ "$(stored_position)" = "$1 $2" ] || fail "stored position $(stored_position), started at $1 $2"
}
active_is_app() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$APP_WINDOW" ]; }
expect_active() {
  wait_for 5 active_is_app || fail "$1: the active window is $(xdotool getactivewindow 2>/dev/null), not Lumidrop"
}
# expect_pick_window WHAT: full screen on the primary output, whichever screen the main window
# is on.
expect_pick_window() {
  local want="$PRIMARY_X 0 $PRIMARY_W $PRIMARY_H"
  wait_for 5 '[ "$("$XPROBE" geometry "$PICK_WINDOW")" = "$want" ]' ||
    fail "$1: pick window at $("$XPROBE" geometry "$PICK_WINDOW"), not on the primary ($want)"
  [[ $(xprop -id "$PICK_WINDOW" _NET_WM_STATE) == *_NET_WM_STATE_FULLSCREEN* ]] ||
    fail "$1: pick window not full screen"
}
declare -A BEFORE
remember() { local p; for p in "$@"; do set -- $p; BEFORE[$p]=$(pixel "$1" "$2"); done; }
# start_sniff WHAT [key]: with the desktop settled, a sniff started with a click on Sniff or
# with Space on the focused button.
start_sniff() {
  wm_settled
  remember "${SAMPLES[@]}"
  if [ "${2:-}" = key ]; then press_key space; else click_sniff; fi
  wait_pick_window
  expect_pick_window "$1"
  # The square shows the pick window on the screen, with the pointer its own.
  sniff_goes_on $READY "$(pattern_colour $READY)" "$1"
}
# pick_at X Y BUTTON WHAT: the release there ends the sniff with that pixel as it was.
pick_at() {
  xdotool mousemove --sync "$1" "$2" click "$3"
  wait_pick_window_gone
  expect_panel "${BEFORE[$1 $2]}" "$4"
  expect_active "after $4"
}
# Points of the primary that show the desktop's pattern wherever the main window is.
READY="1700 800"
AGAIN="1740 820"
CORNERS=("$PRIMARY_X 0" "$PRIMARY_RIGHT 0" "$PRIMARY_X $PRIMARY_BOTTOM" "$PRIMARY_RIGHT $PRIMARY_BOTTOM")
ODD=("$((PRIMARY_X + 1)) 1" "2281 333" "3001 901" "$((PRIMARY_RIGHT - 1)) $((PRIMARY_BOTTOM - 2))")
SAMPLES=("${CORNERS[@]}" "${ODD[@]}")

# ---- the main window on the other screen ---------------------------------------------------
start_at 600 150
start_sniff "first sniff"
for p in "${SAMPLES[@]}"; do
  set -- $p
  [ "${BEFORE[$p]}" = "$(pattern_colour "$1" "$2")" ] || fail "the screen shows ${BEFORE[$p]} at $p"
  [ "$(pixel "$1" "$2")" = "${BEFORE[$p]}" ] ||
    fail "frozen image at $p shows $(pixel "$1" "$2"), the screen showed ${BEFORE[$p]}"
done
# A release over the other screen, once the pick window has the pointer, picks nothing; nor
# does one after a drag there from the primary.
picked=$(panel_colour)
xdotool mousemove --sync 900 700 click 1
sniff_goes_on $AGAIN "$(pattern_colour $AGAIN)" "a release over the other screen"
xdotool mousedown 1
xdotool mousemove --sync 200 950
xdotool mouseup 1
sniff_goes_on $READY "$(pattern_colour $READY)" "a drag onto the other screen"
expect_panel "$picked" "a release over the other screen"
pick_at "${ODD[1]% *}" "${ODD[1]#* }" 1 "pick at ${ODD[1]}"
# Every corner and odd pixel, with each button, the sniff started either way.
button=3
for p in "${CORNERS[@]}" "${ODD[0]}" "${ODD[2]}" "${ODD[3]}"; do
  set -- $p
  [ $button = 3 ] && how=key || how=click
  start_sniff "sniff for $p" $how
  pick_at "$1" "$2" $button "pick at $p"
  button=$((button % 3 + 1))
done
close_and_check 600 150
start_at 600 150
close_and_check 600 150

# ---- the main window on the primary: the frozen image shows it as it was ------------------
start_at 2000 300
read -r wx wy _ _ < <(window_geometry)
SAMPLES+=("$((wx + 300)) $((wy + 120))" "$((wx + 60)) $((wy + 200))")
start_sniff "sniff over the main window" key
for p in "${SAMPLES[@]}"; do
  set -- $p
  [ "$(pixel "$1" "$2")" = "${BEFORE[$p]}" ] ||
    fail "frozen image at $p shows $(pixel "$1" "$2"), the screen showed ${BEFORE[$p]}"
done
pick_at "${ODD[2]% *}" "${ODD[2]#* }" 2 "pick at ${ODD[2]} with the main window on the primary"
close_and_check 2000 300
start_at 2000 300
close_and_check 2000 300
echo "outputs_e2e ($DESKTOP): passed"
