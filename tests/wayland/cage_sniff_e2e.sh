#!/usr/bin/env bash
# A sniff on cage, a compositor that sizes only windows without a parent and leaves the pick
# window's size to the program: the pick window still covers cage's whole output with the
# frozen screen, and picks at a corner and at an odd pixel of the known pattern take that pixel.
# cage runs nested in the sway test-bed for its input (cage.sh).
source "$(dirname "$0")/app.sh"
source "$(dirname "$0")/cage.sh"

wl_stack_start --size 1280x1024
W=$WL_WIDTH H=$WL_HEIGHT
cage_start
cage_start_app

# Spread over the output, away from the main window and the preview squares below; the middle
# is where cage centres a window it leaves at its own size.
probes=("$((W - 1)) 0" "0 $((H - 1))" "$((W - 1)) $((H - 1))" "$((W / 2 - 1)) $((H / 2 - 1))" "1001 201" "200 800")
# frozen: every probe shows the pattern as it was before the sniff.
frozen() {
  local p
  for p in "${probes[@]}"; do
    set -- $p
    [ "$(cage_pixel "$1" "$2")" = "$(wl_pattern_colour "$1" "$2")" ] || return 1
  done
}
probes_now() {
  local p out=
  for p in "${probes[@]}"; do
    set -- $p
    out+=" $1,$2=$(cage_pixel "$1" "$2")"
  done
  echo "$out"
}
# pattern_plain: the pattern drawn as it was again, and that frame out.
pattern_plain() {
  local done
  done=$(grep -c '^plain$' "$WL_WORK/log/pattern.log" || true)
  kill -USR2 "$PATTERN_PID"
  wl_wait_for 10 '[ "$(grep -c "^plain\$" "$WL_WORK/log/pattern.log")" -gt "$done" ]' ||
    wl_fail "the pattern was not drawn plain again"
}
panel() { cage_rect_colour 252 91 96 59; }
# fill X Y: the inside of the preview square for the pointer on (X, Y) in the bottom-right
# quarter, above and left of it.
fill() { cage_rect_colour $(($1 - 59)) $(($2 - 59)) 48 48; }

sniff_at() { # X Y, in the bottom-right quarter: sniffs, checks the frozen screen, picks there
  local x=$1 y=$2 want
  want=$(wl_pattern_colour "$x" "$y")
  wl_pointer move 300 25 wait 30 click left
  # The preview square shows the pixel under the pointer once the pick window takes the
  # pointer there; a move onto the pixel is what draws it.
  wl_wait_for 10 'wl_pointer move $((x - 5)) $((y - 5)) wait 30 move "$x" "$y" && [ "$(fill "$x" "$y")" = "$want" ]' ||
    wl_fail "no preview square of $want beside $x,$y (it shows $(fill "$x" "$y")): the pick window is not under the pointer; probes:$(probes_now)"
  # The pattern inverted under the sniff shows plain only where the snapshot covers it.
  pattern_invert
  frozen || wl_fail "the pick window does not cover cage's output; probes:$(probes_now)"
  pattern_plain
  wl_pointer click left
  wl_wait_for 5 '[ "$(panel)" = "$want" ]' || wl_fail "pick of $x,$y: panel shows $(panel), expected $want"
}

sniff_at $((W - 1)) $((H - 1))
sniff_at 777 555
ps -o stat= -p "$APP_PID" | grep -qv '^Z' || wl_fail "the program ended: $(tail -n 5 "$WL_WORK/log/app.log")"
cage_stop
echo "cage_sniff_e2e: passed"
