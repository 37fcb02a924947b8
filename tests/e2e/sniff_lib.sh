# Helpers for the sniffer's end-to-end tests; source after lib.sh.

# pattern_colour X Y: the colour xprobe's root pattern has at root pixel X, Y (RRGGBB).
pattern_colour() {
  printf '%02X%02X%02X\n' $(($1 & 255)) $(($2 & 255)) $(((($1 >> 8) & 15) << 4 | (($2 >> 8) & 15)))
}

# pick_window: prints the program's visible window that is not the main window, if any.
# (xprobe, as xdotool's search ends early when another window goes away meanwhile.)
pick_window() {
  local w
  for w in $("$XPROBE" windows "$E2E_APP_PID"); do
    [ "$w" != "$APP_WINDOW" ] && { echo "$w"; return 0; }
  done
  return 1
}

# wait_pick_window: waits for the pick window to be mapped; sets PICK_WINDOW. Whether it is on
# the screen and takes the pointer shows by the preview square (sniff_goes_on).
wait_pick_window() {
  wait_for 10 'PICK_WINDOW=$(pick_window)' || fail "no pick window appeared"
}

# square_fill X Y: the root position of the preview square's fill (48 x 48 inside a one-pixel
# frame) with the pointer at root X, Y: right of and below the pointer in the pick window's
# top left, left of and above it past the middle.
square_fill() {
  local px py pw ph sx sy
  read -r px py pw ph < <("$XPROBE" geometry "$PICK_WINDOW")
  sx=$(($1 - px)) sy=$(($2 - py))
  [ $((2 * sx)) -ge "$pw" ] && sx=$((sx - 59)) || sx=$((sx + 11))
  [ $((2 * sy)) -ge "$ph" ] && sy=$((sy - 59)) || sy=$((sy + 11))
  echo "$((px + sx)) $((py + sy))"
}

# sniff_goes_on X Y RRGGBB WHAT: the pointer moves to X, Y on the primary and the square
# follows it there with the fill RRGGBB, the snapshot's pixel there: the pick window is on the
# screen, and the program handled all input before the move without ending the sniff. (Only
# the screen tells: xdotool's window search ends with an X error, and finds nothing, when some
# other window, a panel's tooltip say, goes away during the search.)
sniff_goes_on() {
  local fx fy want=$3
  read -r fx fy < <(square_fill "$1" "$2")
  xdotool mousemove "$1" "$2"
  wait_for 5 "[ \"\$(rect_colour $fx $fy 48 48)\" = $want ]" ||
    fail "$4: no square at $1,$2 (its fill shows $(rect_colour "$fx" "$fy" 48 48), expected $want)"
}

wait_pick_window_gone() { wait_for 10 '! pick_window >/dev/null' || fail "the pick window stayed"; }

# client_device X Y: root coordinates of a logical point of the main window's client area.
client_device() {
  read -r wx wy _ _ < <(window_geometry)
  echo "$((wx + $(scaled "$1"))) $((wy + $(scaled "$2")))"
}

# panel_colour: the colour panel's inside (client 248,87 size 104x67, one-pixel border).
panel_colour() {
  read -r px py < <(client_device 252 91)
  rect_colour "$px" "$py" "$(scaled 96)" "$(scaled 59)"
}

# expect_panel RRGGBB WHAT
expect_panel() {
  local want=$1
  wait_for 5 '[ "$(panel_colour)" = "$want" ]' ||
    fail "$2: panel shows $(panel_colour), expected $want"
}

# click_sniff: a real click on Sniff (client 248,8 size 104x35).
click_sniff() {
  read -r bx by < <(client_device 300 25)
  xdotool mousemove --sync "$bx" "$by" click 1
}

# sniff_xvfb ARGS...: start_xvfb, without MIT-SHM when LUMIDROP_E2E_NO_SHM is set (the capture
# then falls back to Qt's).
sniff_xvfb() { start_xvfb "$@" ${LUMIDROP_E2E_NO_SHM:+-extension MIT-SHM}; }

snapshot_mapped() { grep -q 'memfd:lumidrop-snapshot' "/proc/$E2E_APP_PID/maps"; }

# expect_snapshot_memory WHEN: during a sniff the snapshot lies in memory shared with the X
# server exactly when the server offers MIT-SHM; after it, none of that memory is left.
expect_snapshot_memory() {
  case "$1" in
  during)
    if [ -n "${LUMIDROP_E2E_NO_SHM:-}" ]; then
      ! snapshot_mapped || fail "shared memory in use without MIT-SHM"
    else
      snapshot_mapped || fail "the snapshot is not in shared memory"
    fi ;;
  after) wait_for 5 '! snapshot_mapped' || fail "the snapshot's memory stayed after the sniff" ;;
  esac
}
