# Helpers for the sniffer's end-to-end tests; source after lib.sh.

# pattern_colour X Y: the colour xprobe's root pattern has at root pixel X, Y (RRGGBB).
pattern_colour() {
  printf '%02X%02X%02X\n' $(($1 & 255)) $(($2 & 255)) $(((($1 >> 8) & 15) << 4 | (($2 >> 8) & 15)))
}

# pick_window: prints the program's visible window that is not the main window, if any.
pick_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null); do
    [ "$w" != "$APP_WINDOW" ] && { echo "$w"; return 0; }
  done
  return 1
}

# wait_pick_window: waits for the pick window to be mapped and painted; sets PICK_WINDOW.
wait_pick_window() {
  wait_for 10 'PICK_WINDOW=$(pick_window)' || fail "no pick window appeared"
  sleep 0.3
}

wait_pick_window_gone() { wait_for 10 '! pick_window >/dev/null' || fail "the pick window stayed"; }

# scaled X: a logical length at the program's scale, in device pixels.
scaled() { awk -v v="$1" -v s="${QT_SCALE_FACTOR:-1}" 'BEGIN { printf "%d\n", v * s + 0.5 }'; }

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
