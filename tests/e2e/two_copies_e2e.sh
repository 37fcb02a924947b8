#!/usr/bin/env bash
# Two copies of the program in one working directory share one settings file: each writes it
# whole at its close, so the copy closed last decides what the next start-up reads.
source "$(dirname "$0")/lib.sh"

start_xvfb

# open_copy NAME X Y: a copy moved to X,Y; remembers its process and window under NAME.
open_copy() {
  start_app
  move_app "$2" "$3"
  printf -v "pid_$1" '%s' "$E2E_APP_PID"
  printf -v "win_$1" '%s' "$APP_WINDOW"
}

# use_copy NAME: makes that copy the one the helpers talk to.
use_copy() {
  local pid="pid_$1" win="win_$1"
  E2E_APP_PID=${!pid}
  APP_WINDOW=${!win}
}

set_web_code() {
  focus_app
  click_client 200 144
  press_key ctrl+a
  type_text "$1"
  press_key Return
  read -r px py < <(client_to_root 252 91)
  wait_for 5 "[ \"\$(rect_colour $px $py 96 59)\" = ${1#\#} ]" || fail "panel did not take $1"
}

close_copy() {
  use_copy "$1"
  close_app
  wait_app_exit 10
  [ "$APP_EXIT" -eq 0 ] || fail "copy $1 ended with $APP_EXIT"
}

for order in "A B" "B A"; do
  open_copy A 10 10
  open_copy B 420 300
  use_copy A
  set_web_code "#111111"
  use_copy B
  set_web_code "#222222"
  read -r first last <<<"$order"
  close_copy "$first"
  close_copy "$last"
  cfg="$E2E_WORK/cwd/lumidrop.cfg"
  if [ "$last" = B ]; then want='Color="#222222"'; wantx='WinPosX="420"'; else want='Color="#111111"'; wantx='WinPosX="10"'; fi
  grep -q "$want" "$cfg" && grep -q "$wantx" "$cfg" || {
    cat "$cfg" >&2
    fail "closing $order left the values of the wrong copy"
  }
done

# The next start-up reads what the copy closed last wrote.
start_app
read -r x y _ _ < <(window_geometry)
[ "$x" = 10 ] || fail "next start-up at x=$x"
read -r px py < <(client_to_root 252 91)
wait_for 5 '[ "$(rect_colour "$px" "$py" 96 59)" = 111111 ]' || fail "next start-up does not show #111111"
echo "two_copies_e2e: passed"
