#!/usr/bin/env bash
# Runs xcb_capture_tests on a private Xvfb whose root shows xprobe's pattern, the primary
# screen right of another one at the scale in QT_SCALE_FACTOR; without MIT-SHM when
# LUMIDROP_TEST_NO_SHM is set, or, when LUMIDROP_TEST_TCP is set too, with it but reached over
# TCP as a remote display is. Expects XCB_CAPTURE_TESTS and XPROBE.
source "$(dirname "$0")/../e2e/lib.sh"
if [ -n "${LUMIDROP_TEST_TCP:-}" ]; then
  start_xvfb -screen 0 3680x1200x24 -listen tcp
  export DISPLAY="127.0.0.1$DISPLAY"
else
  start_xvfb -screen 0 3680x1200x24 ${LUMIDROP_TEST_NO_SHM:+-extension MIT-SHM}
fi
xrandr --setmonitor '*RIGHT' 2400/635x1200/318+1280+0 screen >/dev/null
xrandr --setmonitor LEFT 1280/338x1024/270+0+0 none >/dev/null
"$XPROBE" pattern
QT_QPA_PLATFORM=xcb "$XCB_CAPTURE_TESTS"
