#!/usr/bin/env bash
# The launcher's StartupWMClass names the class the running window carries, so an X11 desktop
# that matches windows by WM_CLASS files the window under the launcher. Expects DESKTOP_FILE.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_app
# WM_CLASS(STRING) = "instance", "class"
wm_class=$(xprop -id "$APP_WINDOW" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
expected=$(sed -n '/^\[Desktop Entry\]/,/^\[/{s/^StartupWMClass=//p}' "$DESKTOP_FILE")
[ -n "$wm_class" ] || fail "the window has no WM_CLASS"
[ "$wm_class" = "$expected" ] || fail "window class '$wm_class', launcher expects '$expected'"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
echo "desktop_identity_e2e: passed"
