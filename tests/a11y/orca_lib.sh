# The program as a blind user meets it: Orca, the screen reader, with its speech written to a
# file. A private Xvfb, session bus and accessibility bus; speech-dispatcher with a module that
# appends each message it would speak to $SPOKEN; Orca with preferences of its own. Source it
# after tests/e2e/lib.sh; it expects LUMIDROP set.
# pyatspi and Orca belong to the system's interpreter, not to one on PATH.
for tool in dbus-daemon dbus-send setsid orca speech-dispatcher xdotool \
  /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done
[ -x /usr/lib/speech-dispatcher-modules/sd_generic ] || fail "speech-dispatcher's generic module is missing"

SPOKEN="$E2E_WORK/spoken"
: >"$SPOKEN"

# Each helper runs in a process group of its own, so that stopping it stops what it started.
# The groups are also listed in a file that a watchdog reads: should this shell be killed
# outright (SIGKILL, where no trap runs), the watchdog ends them, the app and the X server.
ORCA_GROUPS=()
ORCA_PIDS="$E2E_WORK/orca-pids"
: >"$ORCA_PIDS"
spawn() { # LOG COMMAND...
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 &
  ORCA_GROUPS+=($!)
  echo "-$!" >>"$ORCA_PIDS"
}
# Polls the shell's life once a second: a watchdog, not a wait for a state.
setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done
  [ -f "$2" ] && xargs -r kill -KILL -- <"$2" 2>/dev/null
  exit 0' orca-watchdog "$$" "$ORCA_PIDS" </dev/null >/dev/null 2>&1 &
ORCA_WATCHDOG=$!
note_pid() { echo "$1" >>"$ORCA_PIDS"; }
group_alive() { ps -e -o pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { f = 1 } END { exit !f }'; }
orca_cleanup() {
  local status=$? pid
  [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null || true
  # Newest first: Orca before the speech server and the buses it talks to.
  for ((i = ${#ORCA_GROUPS[@]} - 1; i >= 0; i--)); do
    kill -TERM -- "-${ORCA_GROUPS[i]}" 2>/dev/null || true
  done
  for pid in "${ORCA_GROUPS[@]}"; do
    wait_for 3 "! group_alive $pid" || kill -KILL -- "-$pid" 2>/dev/null || true
  done
  rm -f "$ORCA_PIDS"
  # Before e2e_cleanup waits for every child: the watchdog would wait for this shell.
  kill -KILL -- "-$ORCA_WATCHDOG" 2>/dev/null || true
  e2e_cleanup "$status"
}
trap orca_cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
logs() {
  tail -n 20 "$E2E_WORK"/*.log >&2 || true
  echo "--- spoken:" >&2
  cat "$SPOKEN" >&2
}

# start_orca: the buses, the speech server and Orca; returns once Orca has spoken.
start_orca() {
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SPEECHD_ADDRESS
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  spawn "$E2E_WORK/dbus.log" dbus-daemon --session --nofork --nopidfile "--address=$DBUS_SESSION_BUS_ADDRESS"
  wait_for 10 'bus_has org.freedesktop.DBus' || { logs; fail "the session bus did not start"; }
  spawn "$E2E_WORK/bus-launcher.log" /usr/libexec/at-spi-bus-launcher --launch-immediately
  wait_for 10 'bus_has org.a11y.Bus' || { logs; fail "the accessibility bus did not start"; }
  spawn "$E2E_WORK/registryd.log" /usr/libexec/at-spi2-registryd
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

  # The speech server: one module, which writes each message on a line of its own instead of
  # sounding it. No symbol tables: the file holds what Orca sent.
  local conf="$E2E_WORK/speechd"
  mkdir -p "$conf/modules" "$E2E_WORK/speechd-logs"
  cat >"$conf/speechd.conf" <<EOF
LogLevel 3
DefaultModule capture
AddModule "capture" "sd_generic" "capture.conf"
DefaultLanguage "en"
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
  cat >"$conf/modules/capture.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>'$SPOKEN'"
GenericDelimiters ""
GenericMaxChunkLength 100000
AddVoice "en" "MALE1" "capture"
GenericLanguage "en" "en" "utf-8"
EOF
  local socket="$E2E_WORK/speechd.sock"
  export SPEECHD_ADDRESS="unix_socket:$socket"
  spawn "$E2E_WORK/speechd.log" speech-dispatcher -s -t 0 -C "$conf" -S "$socket" \
    -L "$E2E_WORK/speechd-logs" -P "$E2E_WORK/speechd.pid"
  wait_for 10 '[ -S "$socket" ]' || { logs; fail "speech-dispatcher did not start"; }

  # Orca refuses to start while the user runs another Orca anywhere (it asks pgrep). The one
  # here speaks on buses of its own, so only an Orca of its own session counts.
  mkdir -p "$E2E_WORK/orca-bin" "$E2E_WORK/orca-prefs"
  printf '#!/bin/sh\nexec /usr/bin/pgrep -s 0 "$@"\n' >"$E2E_WORK/orca-bin/pgrep"
  chmod +x "$E2E_WORK/orca-bin/pgrep"
  PATH="$E2E_WORK/orca-bin:$PATH" spawn "$E2E_WORK/orca.log" \
    orca -u "$E2E_WORK/orca-prefs" --debug-file "$E2E_WORK/orca-debug.out"
  wait_for 30 '[ -s "$SPOKEN" ]' || { logs; fail "Orca said nothing"; }
}

# mark: the number of lines spoken so far; what is spoken after it is `spoken_since MARK`.
mark() { wc -l <"$SPOKEN"; }
spoken_since() { tail -n "+$(($1 + 1))" "$SPOKEN"; }

# hear SECONDS MARK TEXT: waits until a line spoken after MARK holds TEXT (fixed string).
hear() {
  HEAR_TEXT=$3
  wait_for "$1" "spoken_since $2 | grep -qF -- \"\$HEAR_TEXT\"" || {
    echo "--- spoken since the mark:" >&2
    spoken_since "$2" >&2
    fail "Orca did not say '$3'"
  }
}

# key_and_hear TEXT KEY...: presses the keys and waits until Orca says TEXT; sets HEARD to
# everything spoken from the press on.
key_and_hear() {
  local text=$1 from
  shift
  from=$(mark)
  xdotool key --delay 30 "$@"
  hear 10 "$from" "$text"
  HEARD=$(spoken_since "$from")
}
