#!/usr/bin/env bash
# A damaged settings file: the error box comes up before the window; OK opens the window at its
# layout position; Cancel ends the program with exit code 1 and leaves the file as it was.
source "$(dirname "$0")/lib.sh"

start_xvfb
mkdir -p "$E2E_WORK/cwd"
printf '<CONFIG><root WinPosX="5"' >"$E2E_WORK/cwd/lumidrop.cfg"
cp "$E2E_WORK/cwd/lumidrop.cfg" "$E2E_WORK/damaged"

# Cancel: exit code 1, the file untouched.
start_box
press_key Escape
wait_app_exit 10
[ "$APP_EXIT" -eq 1 ] || fail "exit code $APP_EXIT after Cancel"
cmp "$E2E_WORK/damaged" "$E2E_WORK/cwd/lumidrop.cfg" || fail "Cancel changed the settings file"

# OK: the window opens at the layout position and runs normally.
start_box
press_key Return
APP_WINDOW=$(timeout 15 xdotool search --sync --onlyvisible --name '^Lumidrop - The Lumidrop$' | head -n1) ||
  fail "no main window after OK"
wait_for 10 app_drawn || fail "the main window is not drawn after OK"
read -r x y _ _ < <(window_geometry)
[ "$x $y" = "892 625" ] || fail "window at $x,$y after a failed start-up"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT after a normal close"
grep -q 'WinPosX="892"' "$E2E_WORK/cwd/lumidrop.cfg" || fail "close did not write the window's values"
echo "startup_failure_e2e: passed"
