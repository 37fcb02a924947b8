#!/usr/bin/env bash
# The Windows program under Wine with a damaged settings file: the error box comes up before the
# window; Cancel ends the program with exit code 1 and leaves the file as it was; OK opens the
# window, whose close then replaces the file.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/wine_lib.sh"

start_xvfb
mkdir -p "$E2E_WORK/cwd"
printf '<CONFIG><root WinPosX="5"' >"$E2E_WORK/cwd/lumidrop.cfg"
cp "$E2E_WORK/cwd/lumidrop.cfg" "$E2E_WORK/damaged"

start_box
sleep 0.3 # Wine may drop a key that comes with the focus
press_key Escape
wine_wait_exit
[ "$APP_EXIT" -eq 1 ] || fail "exit code $APP_EXIT after Cancel"
cmp "$E2E_WORK/damaged" "$E2E_WORK/cwd/lumidrop.cfg" || fail "Cancel changed the settings file"

start_box
sleep 0.3 # Wine may drop a key that comes with the focus
press_key Return
APP_WINDOW=$(find_window 30 --onlyvisible --name '^Lumidrop - The Lumidrop$') ||
  fail "no main window after OK"
close_app
wine_wait_exit
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT after a normal close"
grep -q 'WinPosX="892"' "$E2E_WORK/cwd/lumidrop.cfg" || fail "close did not write the window's values"
echo "wine startup_failure_e2e: passed"
