#!/usr/bin/env bash
# Requests to end from outside the window act as its close: SIGTERM, SIGINT and SIGHUP save a
# change made with real input, byte for byte as a click on the close button saves it, and end
# with exit code 0; so does the desktop session's end, asked by a session manager. A request
# that finds the colour chooser open cancels it and still saves. A request whose close fails (a
# read-only file with a change) shows the error box and keeps the window; the file stays as it
# was, and a logout is cancelled.
source "$(dirname "$0")/lib.sh"

crlf() { printf '%s\r\n' "$@"; }
settings_file() { # COLOR
  crlf '<?xml version="1.0"?>' '<CONFIG>' \
    "  <root Color=\"$1\" Color1=\"#FF0000\" Color2=\"#00FF00\" Color3=\"#0000FF\" Color4=\"#FFFF00\" Color5=\"#00FFFF\" Color6=\"#FF00FF\" Color7=\"#FFFFFF\" Color8=\"#808080\" Color9=\"#123456\" Color10=\"#FEDCBA\" WinPosX=\"100\" WinPosY=\"150\"/>" \
    '</CONFIG>'
}
cfg="$E2E_WORK/cwd/lumidrop.cfg"
# A session manager of the desktop this runs in has no say; the test brings its own.
unset SESSION_MANAGER
mkdir -p "$E2E_WORK/cwd"

expect_file() { # COLOR WHAT
  settings_file "$1" >"$E2E_WORK/expected"
  cmp "$E2E_WORK/expected" "$cfg" || {
    cat -A "$cfg" >&2
    fail "$2: settings file differs"
  }
}

start_xvfb

# The reference: what the close button saves for the same change.
settings_file "#336699" >"$cfg"
start_app
apply_web_code 00AA55
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "close: exit code $APP_EXIT"
expect_file "#00AA55" "close"
cp "$cfg" "$E2E_WORK/by-close"

for signal in TERM INT HUP; do
  settings_file "#336699" >"$cfg"
  start_app
  apply_web_code 00AA55
  kill -s "$signal" "$E2E_APP_PID"
  wait_app_exit 10
  [ "$APP_EXIT" -eq 0 ] || fail "SIG$signal: exit code $APP_EXIT"
  cmp "$E2E_WORK/by-close" "$cfg" || fail "SIG$signal saved other bytes than the close"
done

# The chooser open: the request cancels it (its colour is not taken) and saves the rest.
open_chooser() {
  click_client 300 64
  find_window 10 --onlyvisible --name '^Choose a color$' >/dev/null ||
    fail "the chooser did not open"
}
settings_file "#336699" >"$cfg"
start_app
apply_web_code 00AA55
open_chooser
kill -s TERM "$E2E_APP_PID"
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "SIGTERM with the chooser open: exit code $APP_EXIT"
expect_file "#00AA55" "SIGTERM with the chooser open"

# A read-only file and a change: the close fails as a click's would, the window stays open,
# Cancel ends without saving.
settings_file "#336699" >"$cfg"
chmod a-w "$cfg"
cp "$cfg" "$E2E_WORK/read-only"
start_app
apply_web_code 00AA55
kill -s TERM "$E2E_APP_PID"
# OK returns to the open window; a second request fails the same way.
answer_box Return
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the program ended on a failed close"
app_drawn || fail "the window did not stay open after OK"
kill -s HUP "$E2E_APP_PID"
answer_box Escape
wait_app_exit 10
[ "$APP_EXIT" -eq 1 ] || fail "Cancel after a failed close: exit code $APP_EXIT"
cmp "$E2E_WORK/read-only" "$cfg" || fail "the read-only file changed"
chmod u+w "$cfg"

# The desktop session's end: a session manager asks the program to save for a logout.
mkfifo "$E2E_WORK/sm.in"
"$SESSION_MANAGER_PROGRAM" <"$E2E_WORK/sm.in" >"$E2E_WORK/sm.log" 2>&1 &
exec 5>"$E2E_WORK/sm.in"
wait_for 5 'grep -q "^SESSION_MANAGER=" "$E2E_WORK/sm.log"' || fail "the session manager did not start"
sm_saw() { grep -qxF "$1" "$E2E_WORK/sm.log"; }
logout_session() { # RUN [COMMAND]: starts the program in the session, applies a change, runs
  local run=$1        # COMMAND and logs out
  # Without the pipe's end, which would keep the session manager from ever seeing its input end.
  SESSION_MANAGER=$(sed -n 's/^SESSION_MANAGER=//p' "$E2E_WORK/sm.log") start_app 5>&-
  wait_for 5 '[ "$(grep -c "^registered$" "$E2E_WORK/sm.log")" -ge "$run" ]' || {
    cat "$E2E_WORK/sm.log" "$E2E_WORK/app.log" >&2
    fail "the program did not register with the session manager (run $run)"
  }
  apply_web_code 00AA55
  [ $# -lt 2 ] || "$2"
  echo logout >&5
}
settings_file "#336699" >"$cfg"
logout_session 1
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "session end: exit code $APP_EXIT"
cmp "$E2E_WORK/by-close" "$cfg" || fail "the session's end saved other bytes than the close"
sm_saw "save-yourself-done 1" || { cat "$E2E_WORK/sm.log" >&2; fail "the program did not report its save"; }

# The chooser open: the session's end cannot wait for it, so it is cancelled at once.
settings_file "#336699" >"$cfg"
logout_session 2 open_chooser
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "session end with the chooser open: exit code $APP_EXIT"
cmp "$E2E_WORK/by-close" "$cfg" || fail "the session's end with the chooser open saved other bytes"

# The same at the session's end: OK in the error box cancels the logout.
settings_file "#336699" >"$cfg"
chmod a-w "$cfg"
logout_session 3
answer_box Return
wait_for 5 'sm_saw "save-yourself-done 0"' || { cat "$E2E_WORK/sm.log" >&2; fail "the logout was not cancelled"; }
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the program ended after a failed close at the session's end"
kill -s TERM "$E2E_APP_PID"
answer_box Escape
wait_app_exit 10
[ "$APP_EXIT" -eq 1 ] || fail "Cancel after a failed close: exit code $APP_EXIT"
chmod u+w "$cfg"
settings_file "#336699" | cmp - "$cfg" || fail "the read-only file changed"

echo "close_requests_e2e: passed"
