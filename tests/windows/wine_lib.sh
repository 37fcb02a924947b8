# The Windows program under Wine for the end-to-end tests; source after tests/e2e/lib.sh.
# Each test has a Wine prefix of its own (a copy of the template prefix), so its Wine server
# and desktop talk to its own Xvfb only. LUMIDROP_DEPLOY, when set, names the folder a user
# would run, which then has to hold every DLL and plugin itself.

# A prefix holds hundreds of megabytes of DLLs that nothing writes: the copy links them and
# copies only the registry, which Wine rewrites.
wine_prefix="$E2E_WORK/wine"
if [ -f "$WINE_TEMPLATE_PREFIX/system.reg" ]; then
  cp -al "$WINE_TEMPLATE_PREFIX" "$wine_prefix"
  for reg in "$wine_prefix"/*.reg; do
    cp --remove-destination "$WINE_TEMPLATE_PREFIX/${reg##*/}" "$reg"
  done
fi
if [ -n "${LUMIDROP_DEPLOY:-}" ]; then
  exe="$LUMIDROP_DEPLOY/lumidrop.exe"
  dlls=
else
  exe="$LUMIDROP_EXE"
  dlls="$WINE_DLL_PATH"
fi
# watch_exit_code: the launcher's line that starts tests/windows/ExitCodeWatch.cpp beside the
# program, which writes the exit code Windows gives it into exit-code.PID (PID: the launcher's,
# which becomes the program). The wait status of a Wine process is no exit code: Wine's server
# kills a process that is slow to leave once it has ended, and under load the wait sees SIGKILL.
watch_exit_code() {
  [ -n "${WINE_EXIT_WATCH:-}" ] || return 0
  printf '"%s" "%s" "" "%s" lumidrop.exe >"%s/exit-code.$$" 2>/dev/null </dev/null &' \
    "$WINE_RUN" "$wine_prefix" "$WINE_EXIT_WATCH" "$E2E_WORK"
}
printf '#!/bin/sh\n%s\nexec "%s" "%s" "%s" "%s" "$@"\n' "$(watch_exit_code)" "$WINE_RUN" \
  "$wine_prefix" "$dlls" "$exe" >"$E2E_WORK/lumidrop"
chmod +x "$E2E_WORK/lumidrop"
export LUMIDROP="$E2E_WORK/lumidrop"

stop_wine() { WINEPREFIX="$wine_prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; }
wine_cleanup() {
  local status=$?
  [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null || true
  E2E_APP_PID=
  stop_wine
  e2e_cleanup "$status"
}
trap wine_cleanup EXIT

# Wine sometimes loses a press and release that come with no time between them.
click_client() {
  read -r rx ry < <(client_to_root "$1" "$2")
  xdotool mousemove "$rx" "$ry" sleep 0.1 mousedown "${3:-1}" sleep 0.2 mouseup "${3:-1}"
}
click_at() {
  xdotool mousemove "$1" "$2" sleep 0.1 mousedown "${3:-1}" sleep 0.2 mouseup "${3:-1}"
}

# wine_wait_exit: waits up to 20 s for the program to end after a close request, moving the
# pointer now and then: after pointer use, Wine hands the program a close request only with
# the next input event. A window still shown then (an error box) is named in the failure.
# APP_EXIT is the exit code Windows reports (watch_exit_code).
wine_wait_exit() {
  local deadline=$((SECONDS + 20))
  while kill -0 "$E2E_APP_PID" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      local shown
      shown=$(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd'|')
      fail "the program did not end; windows shown: ${shown:-none}"
    fi
    xdotool mousemove_relative -- 1 0 sleep 0.1 mousemove_relative -- -1 0 2>/dev/null || true
    sleep 0.2
  done
  APP_EXIT=0
  wait "$E2E_APP_PID" || APP_EXIT=$?
  if [ -n "${WINE_EXIT_WATCH:-}" ]; then
    local reported="$E2E_WORK/exit-code.$E2E_APP_PID"
    wait_for 10 "grep -qx '[0-9][0-9]*' '$reported' 2>/dev/null" ||
      fail "Windows reported no exit code (the wait status was $APP_EXIT)"
    [ "$(cat "$reported")" = "$APP_EXIT" ] ||
      echo "note: the wait status was $APP_EXIT, Windows reports $(cat "$reported")" >&2
    APP_EXIT=$(cat "$reported")
  fi
  E2E_APP_PID=
}

# set_display_scale PERCENT: the display scale Windows programs in this prefix start with, as
# the display settings set it (100 % is 96 dots per inch).
set_display_scale() {
  [ "$1" = 100 ] && return
  "$WINE_RUN" "$wine_prefix" "" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d $(($1 * 96 / 100)) /f </dev/null >/dev/null || fail "could not set the display scale to $1 %"
}
