#!/usr/bin/env bash
# A person sniffs on KDE Plasma (kwin_wayland 5.27): the pick window covers the output with the
# snapshot drawn pixel for pixel at scales 1 and 2, the square shows the pixel under the
# pointer, a release picks it, and KWin's close request ends a sniff without a change.
# With "xcb" the session has Xwayland and the program runs on it as an X11 client (Qt told to
# use xcb, as where its Wayland plugin is missing): the snapshot still comes from the portal.
# Usage: kde_sniff_e2e.sh [SCALE] [xcb]
source "$(dirname "$0")/kde-app.sh"

if [ "${2:-}" = xcb ]; then
  ks_stack_start --scale "${1:-1}" --xwayland
  APP_ENV=(QT_QPA_PLATFORM=xcb)
else
  ks_stack_start --scale "${1:-1}"
fi
s=$KS_SCALE W=1280 H=1024
start_pattern
start_app
probes=("0 0" "5 5" "$((W - 1)) $((H - 1))" "$((W / 2)) 3" "700 900")
pixels() { # FILE: the probes' device pixels in a shot
  local p x y
  for p in "${probes[@]}"; do
    read -r x y <<<"$p"
    "$IMAGE_COLOUR" "$1" $((x * s)) $((y * s)) 1 1
  done | tr '\n' ' '
}
shot=$(ks_shot)
was=$(pixels "$shot")
before=$(panel_colour "$shot")
rm -f "$shot"
[ "$(echo $was | cut -d' ' -f5)" = "$(wl_pattern_colour $((700 * s)) $((900 * s)))" ] || wl_fail "the pattern is not shown"

click_sniff
wait_pick_window
read -r _ _ _ geometry < <(app_window_line Lumidrop 1 | cut -d' ' -f1-7)
[ "$geometry" = "0 0 $W $H" ] || wl_fail "pick window at $geometry, expected the whole output"

# The snapshot is the screen as it was, device pixel for device pixel, up to the last row and
# column, the main window in it as it was.
now() { shot=$(ks_shot) && pixels "$shot" && panel_colour "$shot" && rm -f "$shot"; }
wl_wait_for 10 '[ "$(now)" = "$was$before" ]' || wl_fail "the snapshot shows $(now), expected $was$before"

# The square right of and below the pointer in the top-left quarter, away from the main window
# KWin centres, shows the pixel under it.
px=200 py=150
ks_input move "$px" "$py"
dx=$((px * s)) dy=$((py * s))
fill() { ks_rect_colour $(((dx + 11 + s - 1) / s)) $(((dy + 11 + s - 1) / s)) $((48 / s - 1)) $((48 / s - 1)); }
wl_wait_for 10 '[ "$(fill)" = "$(wl_pattern_colour $dx $dy)" ]' ||
  wl_fail "fill shows $(fill), expected $(wl_pattern_colour $dx $dy)"

# A left release over a known pixel near the far corner. KWin rounds a fake-input position to a
# whole layout pixel, so this one is whole.
tx=$((W - 46)) ty=$((H - 57))
tdx=$((tx * s)) tdy=$((ty * s))
ks_input move "$tx" "$ty" wait 100 click left
wait_pick_window_gone
expect_panel "$(wl_pattern_colour "$tdx" "$tdy")" "left-button pick"
picked=$(panel_colour)

# KWin's close request ends a sniff with the colour unchanged.
click_sniff
wait_pick_window
ks_input move 3 3
ks_close "$PICK_WINDOW"
wait_pick_window_gone
expect_panel "$picked" "after the close request"

# The first pixel, with another button.
click_sniff
wait_pick_window
ks_input move 0 0 wait 50 click right
wait_pick_window_gone
expect_panel "$(echo $was | cut -d' ' -f1)" "right-button pick at the first pixel"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || wl_fail "exit code $APP_EXIT"
echo "kde_sniff_e2e (scale $s): passed"
