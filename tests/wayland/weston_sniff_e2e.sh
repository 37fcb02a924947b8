#!/usr/bin/env bash
# A Wayland desktop that offers no way to read the screen: weston 10 has no screen copy
# protocol and no desktop portal back-end. Sniff must end in the failure box with its own
# message, and OK there must leave the window and its colour as they were, never a black
# snapshot picked as a colour. weston's headless back-end has no input devices, so the
# program is driven over the accessibility bus.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../a11y/atspi_bus.sh"
command -v weston >/dev/null || fail "weston is missing: run scripts/setup.sh"

unset DISPLAY WAYLAND_DISPLAY
spawn "$E2E_WORK/weston.log" weston --backend=headless-backend.so --socket=wayland-weston \
  --width=1280 --height=800 --idle-time=0
wait_for 10 '[ -S "$XDG_RUNTIME_DIR/wayland-weston" ]' || { logs; fail "weston did not start"; }
start_atspi_bus

mkdir -p "$E2E_WORK/cwd"
(cd "$E2E_WORK/cwd" && exec env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-weston \
  "$LUMIDROP" >"$E2E_WORK/app.log" 2>&1) &
E2E_APP_PID=$!
wait_for 15 '"${PROBE[@]}" tree >"$E2E_WORK/tree" 2>/dev/null' ||
  { logs; fail "the program is not on the accessibility bus"; }
grep -qxF "frame|Current colour|#000000" "$E2E_WORK/tree" || { cat "$E2E_WORK/tree" >&2; fail "the start colour is not #000000"; }

box_shown() {
  "${PROBE[@]}" tree >"$E2E_WORK/tree" 2>/dev/null &&
    grep -qxF "alert|Lumidrop|" "$E2E_WORK/tree"
}
"${PROBE[@]}" do "push button" Sniff Press || fail "Sniff could not be pressed"
wait_for 15 box_shown || { logs; cat "$E2E_WORK/tree" >&2; fail "no failure box after Sniff"; }
grep -qF "label|Failed to get raw image from device" "$E2E_WORK/tree" || { cat "$E2E_WORK/tree" >&2; fail "the failure box does not say the capture failed"; }

"${PROBE[@]}" do "push button" OK Press || fail "OK could not be pressed"
wait_for 15 '! box_shown' || fail "the failure box stayed after OK"
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the program ended after OK"
grep -qxF "frame|Current colour|#000000" "$E2E_WORK/tree" || { cat "$E2E_WORK/tree" >&2; fail "the colour changed after a failed sniff"; }
echo "PASS: weston's failure box"
