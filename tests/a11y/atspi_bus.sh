# A private session bus and accessibility bus (at-spi2-core), and pyatspi to read and drive
# the program over them as a screen reader does. Source it after tests/e2e/lib.sh.
# pyatspi is a Debian package: it belongs to the system's interpreter, not to one on PATH.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
PROBE=("$PYTHON" "$(dirname "${BASH_SOURCE[0]}")/atspi_probe.py")

for tool in dbus-daemon dbus-send setsid /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done
"$PYTHON" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing: run scripts/setup.sh"

# spawn LOG COMMAND...: a helper for the rest of the test; lib.sh's sweep ends it and the
# daemons it starts.
spawn() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
}

bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
logs() { tail -n 20 "$E2E_WORK"/*.log >&2 || true; }

# start_atspi_bus: both buses and the registry, and Qt's bridge on for the program.
start_atspi_bus() {
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  spawn "$E2E_WORK/dbus.log" dbus-daemon --session --nofork --nopidfile "--address=$DBUS_SESSION_BUS_ADDRESS"
  wait_for 10 'bus_has org.freedesktop.DBus' || { logs; fail "the session bus did not start"; }
  spawn "$E2E_WORK/bus-launcher.log" /usr/libexec/at-spi-bus-launcher --launch-immediately
  wait_for 10 'bus_has org.a11y.Bus' || { logs; fail "the accessibility bus did not start"; }
  spawn "$E2E_WORK/registryd.log" /usr/libexec/at-spi2-registryd
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
