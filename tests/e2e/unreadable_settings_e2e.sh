#!/usr/bin/env bash
# A settings file without read permission ("Unable to open file"), run by an ordinary user (as
# nobody when the suite runs as root, who may read anything): the box comes before the window,
# OK opens the window at its layout position, and every close shows the box again and keeps the
# window open, the file untouched, until the file is readable; then the close keeps what the
# file holds. Cancel ends the program with exit code 1 and leaves the file as it was.
source "$(dirname "$0")/lib.sh"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 0711 "$E2E_WORK"
  mkdir -p "$E2E_WORK/cwd" "$E2E_WORK/config"
  chown nobody:nogroup "$E2E_WORK/runtime" "$E2E_WORK/cwd" "$E2E_WORK/config"
fi
mkdir -p "$E2E_WORK/cwd"
cfg=$E2E_WORK/cwd/lumidrop.cfg
printf '<?xml version="1.0"?>\r\n<CONFIG>\r\n  <root Color1="#123456" Color2="#ABCDEF" WinPosX="5" WinPosY="6"/>\r\n</CONFIG>\r\n' >"$cfg"
cp "$cfg" "$E2E_WORK/stored"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$cfg"
chmod 0200 "$cfg" # what chmod a-r leaves of a 0644 file

# unchanged: the file still holds what it held (read permission lent for the comparison).
unchanged() {
  chmod u+r "$cfg"
  cmp -s "$E2E_WORK/stored" "$cfg" && chmod u-r "$cfg"
}

box() { xdotool search --onlyvisible --name '^Lumidrop$' 2>/dev/null | head -n1; }
answer_box() { # KEY: waits for the error box and answers it
  local b
  wait_for 15 '[ -n "$(box)" ]' || fail "no error box"
  b=$(box)
  xdotool windowfocus --sync "$b" 2>/dev/null || true
  press_key "$1"
  wait_for 5 '[ -z "$(box)" ]' || fail "the error box stayed after $1"
}

start_as_user() {
  (cd "$E2E_WORK/cwd" && exec env -u QT_QPA_PLATFORM "${as_user[@]}" "$LUMIDROP" \
    >"$E2E_WORK/app.log" 2>&1) &
  E2E_APP_PID=$!
}

start_xvfb

# Cancel at start: exit code 1, the file as it was.
start_as_user
answer_box Escape
wait_app_exit 10
[ "$APP_EXIT" -eq 1 ] || fail "exit code $APP_EXIT after Cancel"
unchanged || fail "Cancel changed the settings file"

# OK at start: the window at its layout position.
start_as_user
answer_box Return
APP_WINDOW=$(timeout 15 xdotool search --sync --onlyvisible --name '^Lumidrop - The Lumidrop$' | head -n1) ||
  fail "no main window after OK"
wait_for 10 app_drawn || fail "the main window is not drawn after OK"
read -r x y _ _ < <(window_geometry)
[ "$x $y" = "892 625" ] || fail "window at $x,$y after the unreadable file"

# Each close while the file is unreadable: the box again, the window stays, the file is kept.
for attempt in 1 2; do
  close_app
  answer_box Return
  kill -0 "$E2E_APP_PID" 2>/dev/null || fail "close $attempt ended the program"
  unchanged || fail "close $attempt replaced the unreadable file"
done

# Readable again: the close succeeds and keeps the stored swatches it never loaded.
chmod u+r "$cfg"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT after the file became readable"
grep -q 'Color1="#123456" Color2="#ABCDEF"' "$cfg" || fail "the stored swatches were lost: $(cat "$cfg")"
grep -q 'WinPosX="5" WinPosY="6"' "$cfg" || fail "the stored position was lost: $(cat "$cfg")"
echo "unreadable_settings_e2e: passed"
