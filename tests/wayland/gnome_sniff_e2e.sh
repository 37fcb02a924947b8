#!/usr/bin/env bash
# A person sniffs on GNOME (gnome-shell 43 on Wayland), with the screenshot permission given
# already: the pick window covers the monitor with the snapshot drawn pixel for pixel, also at
# scale 2 where mutter's layout is in device pixels, the square shows the pixel under the
# pointer, a release picks it, and the shell's close request ends a sniff without a change.
# With "xcb" the session has Xwayland and the program runs on it as an X11 client (Qt told to
# use xcb, as where its Wayland plugin is missing): the snapshot still comes from the portal.
# Usage: gnome_sniff_e2e.sh [SCALE] [xcb]
source "$(dirname "$0")/gnome-app.sh"

if [ "${2:-}" = xcb ]; then
  gs_stack_start --scale "${1:-1}" --screenshots yes --xwayland
  APP_ENV=(QT_QPA_PLATFORM=xcb)
else
  gs_stack_start --scale "${1:-1}" --screenshots yes
fi
s=$GS_SCALE W=1280 H=1024
# square_fill_at DX DY: where the preview square's fill starts for the pointer on device pixel
# DX DY. The square lies beside the pointer towards the monitor's middle: below and right of it
# in the top-left quarter, above or left of it past the middle. The shell does not always put
# the main window, and so Sniff, in the top half.
square_fill_at() {
  local x=$(($1 + 11)) y=$(($2 + 11))
  [ $((2 * $1)) -lt $((W * s)) ] || x=$(($1 - 59))
  [ $((2 * $2)) -lt $((H * s)) ] || y=$(($2 - 59))
  echo "$x $y"
}
start_pattern
start_app
before=$(panel_colour)
# The screen's pixels before the sniff, all of the pattern, read once the screen shows the
# pattern at each of them: a pixel read while the shell still draws over the pattern (its
# notice at start-up did, before the test-bed turned banners off) is not what the click on
# Sniff finds, and the snapshot would then rightly differ from it.
probes=("0 0" "5 5" "$((W - 1)) $((H - 1))" "$((W / 2)) 3" "700 900")
probes_show_pattern() {
  local p x y
  for p in "${probes[@]}"; do
    read -r x y <<<"$p"
    [ "$(gs_pixel $p)" = "$(wl_pattern_colour $((x * s)) $((y * s)))" ] || return 1
  done
}
probes_shown() { for p in "${probes[@]}"; do echo -n "$p: $(gs_pixel $p); "; done; }
wl_wait_for 10 'pattern_covers && probes_show_pattern' ||
  wl_fail "the screen does not show the pattern before the sniff: $(probes_shown)"
declare -A was
for p in "${probes[@]}"; do was[$p]=$(gs_pixel $p); done

click_sniff
wait_pick_window
read -r _ _ _ geometry < <(app_window_line Lumidrop 1 | cut -d' ' -f1-7)
[ "$geometry" = "0 0 $W $H" ] || wl_fail "pick window at $geometry, expected the whole monitor"

# The snapshot is the screen as it was, device pixel for device pixel, up to the last row and
# column.
for p in "${probes[@]}"; do
  wl_wait_for 5 '[ "$(gs_pixel $p)" = "${was[$p]}" ]' || wl_fail "pixel $p shows $(gs_pixel $p), expected ${was[$p]}"
done
[ "${was[700 900]}" = "$(wl_pattern_colour $((700 * s)) $((900 * s)))" ] || wl_fail "the pattern is not shown"
[ "$(panel_colour)" = "$before" ] || wl_fail "the snapshot does not show the main window as it was"

# The square right of and below the pointer in the top-left quarter shows the pixel under it;
# away from the main window, which the shell puts elsewhere when it is an X11 window.
px=500 py=400
read -r ax ay aw ah <<<"$APP_RECT"
if [ $((px + 60)) -gt "$ax" ] && [ "$px" -lt $((ax + aw)) ] && [ $((py + 60)) -gt $((ay - 40)) ] &&
  [ "$py" -lt $((ay + ah)) ]; then
  px=100 py=250
fi
pick_move "$px" "$py"
dx=$((px * s)) dy=$((py * s))
fill() { device_rect_colour $(square_fill_at $dx $dy) 48 48; }
wl_wait_for 5 '[ "$(fill)" = "$(wl_pattern_colour $dx $dy)" ]' ||
  wl_fail "fill shows $(fill), expected $(wl_pattern_colour $dx $dy)"

# A left release over a known pixel near the far corner; at scale 2 the pointer rests inside a
# device pixel.
tx=$((W - 46)) ty=$((H - 57))
pick_move "$tx.5" "$ty.5"
tdx=$(awk -v v="$tx.5" -v s="$s" 'BEGIN { printf "%d", v * s }')
tdy=$(awk -v v="$ty.5" -v s="$s" 'BEGIN { printf "%d", v * s }')
wl_wait_for 5 '[ "$(device_rect_colour $(square_fill_at $tdx $tdy) 48 48)" = "$(wl_pattern_colour $tdx $tdy)" ]' ||
  wl_fail "the square did not follow the pointer to the bottom-right corner"
gs_click left
wait_pick_window_gone
expect_panel "$(wl_pattern_colour "$tdx" "$tdy")" "left-button pick"

# Right button with the pointer where the sniff started: the pixel under it, over Sniff. The
# pointer is set down again on the same spot, and the pixel is read once the preview square
# beside it is on the screen: only then does the screen show the pick window's frame, and not
# the live button's hover look. The release without any move at all is proven on sway, X11 and
# in the widget tests.
click_sniff
wait_pick_window
read -r ax ay _ _ <<<"$APP_RECT"
# Xwayland passes on no motion to where the pointer is already: one pixel aside first.
[ "${2:-}" != xcb ] || gs_move $((ax + 301)) $((ay + 25))
pick_move $((ax + 300)) $((ay + 25))
read -r sqx sqy < <(square_fill_at $(((ax + 300) * s)) $(((ay + 25) * s)))
wl_wait_for 5 '[ "$(device_rect_colour $sqx $sqy 48 48)" != mixed ]' ||
  wl_fail "no preview square beside the pointer over Sniff"
under=$(gs_pixel $((ax + 300)) $((ay + 25)))
gs_click right
wait_pick_window_gone
expect_panel "$under" "right-button pick where the sniff started"
picked=$under

# The shell's close request ends a sniff with the colour unchanged.
click_sniff
wait_pick_window
pick_move 3 3
gs_close "$PICK_WINDOW"
wait_pick_window_gone
expect_panel "$picked" "after the close request"

# The first pixel, with the middle button, once the square beside it shows it.
click_sniff
wait_pick_window
pick_move 0 0
wl_wait_for 5 '[ "$(device_rect_colour 11 11 48 48)" = "${was[0 0]}" ]' ||
  wl_fail "the square beside the first pixel shows $(device_rect_colour 11 11 48 48), expected ${was[0 0]}"
gs_click middle
wait_pick_window_gone
expect_panel "${was[0 0]}" "middle-button pick at the first pixel"
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || wl_fail "exit code $APP_EXIT"
echo "gnome_sniff_e2e (scale $s): passed"
