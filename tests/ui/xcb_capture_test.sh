#!/usr/bin/env bash
# Runs xcb_capture_tests on a private Xvfb whose root shows xprobe's pattern, the primary
# screen right of another one at the scale in QT_SCALE_FACTOR, without MIT-SHM when
# LUMIDROP_TEST_NO_SHM is set. Expects XCB_CAPTURE_TESTS and XPROBE.
source "$(dirname "$0")/../e2e/lib.sh"
start_xvfb -screen 0 3680x1200x24 ${LUMIDROP_TEST_NO_SHM:+-extension MIT-SHM}
xrandr --setmonitor '*RIGHT' 2400/635x1200/318+1280+0 screen >/dev/null
xrandr --setmonitor LEFT 1280/338x1024/270+0+0 none >/dev/null
"$XPROBE" pattern
QT_QPA_PLATFORM=xcb "$XCB_CAPTURE_TESTS"
