#!/usr/bin/env bash
# The program as a screen reader meets it: a private session bus and accessibility bus
# (at-spi2-core) beside a private Xvfb, the program with Qt's AT-SPI bridge on, and every check
# made over the bus with pyatspi: the names, each channel control's range and value after an
# edit with real keys, the value change events, a value set by the screen reader, the swatch
# actions doing what the drops do (down to the settings file), and the link's "Open".
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/atspi_bus.sh"

start_xvfb
start_atspi_bus

# The link opens the page through xdg-open: this one only notes the address.
mkdir -p "$E2E_WORK/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_WORK/opened" >"$E2E_WORK/bin/xdg-open"
chmod +x "$E2E_WORK/bin/xdg-open"
export PATH="$E2E_WORK/bin:$PATH"

start_app
wait_for 15 '"${PROBE[@]}" tree >"$E2E_WORK/tree" 2>/dev/null' || { logs; fail "the program is not on the accessibility bus"; }

# Names: every control that takes input or shows a value, the swatches and the badge.
expect_line() { # FILE LINE WHAT
  grep -qxF -- "$2" "$1" || { cat "$1" >&2; fail "$3: no line '$2'"; }
}
for channel in Red Green Blue; do
  expect_line "$E2E_WORK/tree" "slider|$channel|From 0 to 255" "names"
  expect_line "$E2E_WORK/tree" "spin button|$channel|From 0 to 255" "names"
done
for i in 1 2 3 4 5 6 7 8 9 10; do
  grep -q "^radio button|Swatch $i|#" "$E2E_WORK/tree" || { cat "$E2E_WORK/tree" >&2; fail "no Swatch $i"; }
done
for line in "push button|Sniff|" "push button|Pick Color|" "link|Odrenvale's Open Source Software|" \
  "frame|Current colour|#000000" "image|Lumidrop badge|"; do
  grep -qF -- "$line" "$E2E_WORK/tree" || { cat "$E2E_WORK/tree" >&2; fail "names: nothing like '$line'"; }
done
for name in "Decimal code" "Web code"; do
  grep -q "|$name|" "$E2E_WORK/tree" || fail "names: no $name"
done

# Value changes are recorded from here on.
spawn "$E2E_WORK/listen.log" "${PROBE[@]}" listen "$E2E_WORK/events"
wait_for 15 '[ -e "$E2E_WORK/events.ready" ]' || { logs; fail "the event listener did not start"; }

# An edit with real keys: #FF6600 into the web code field.
apply_web_code FF6600

"${PROBE[@]}" values >"$E2E_WORK/values"
for line in "slider|Red|255|0|255|" "spin button|Red|255|0|255|1" \
  "slider|Green|102|0|255|" "spin button|Green|102|0|255|1" \
  "slider|Blue|0|0|255|" "spin button|Blue|0|0|255|1"; do
  grep -q "^${line}" "$E2E_WORK/values" || { cat "$E2E_WORK/values" >&2; fail "values: nothing like '$line'"; }
done
[ "$("${PROBE[@]}" text "spin button" Green)" = 102 ] || fail "the green spin box's text"
# Each channel control that moved announced its new value; the blue ones did not move.
for line in "slider|Red|255" "spin button|Red|255" "slider|Green|102" "spin button|Green|102"; do
  wait_for 5 'grep -qxF "$line" "$E2E_WORK/events"' || { cat "$E2E_WORK/events" >&2; fail "no value event '$line'"; }
done
grep -q "|Blue|" "$E2E_WORK/events" && { cat "$E2E_WORK/events" >&2; fail "a value event for blue, which did not change"; }

# A value set by the screen reader is the user's change: the colour follows.
"${PROBE[@]}" set "spin button" Blue 51
wait_for 5 '[ "$(panel_colour)" = FF6633 ]' || fail "panel did not take blue 51"
[ "$("${PROBE[@]}" text text "Web code")" = "#FF6633" ] || fail "web code after setting blue"
wait_for 5 'grep -qxF "spin button|Blue|51" "$E2E_WORK/events"' || fail "no value event for blue 51"
grep -qxF "slider|Blue|51" "$E2E_WORK/events" || fail "the blue slider did not follow"

# The swatch actions.
"${PROBE[@]}" actions "radio button" "Swatch 6" | cut -d'|' -f1 >"$E2E_WORK/actions"
printf 'click\nUse colour\nStore colour\n' | cmp -s - "$E2E_WORK/actions" || {
  cat "$E2E_WORK/actions" >&2
  fail "swatch actions"
}
# Use colour: Swatch 6 (#0000FF) as if dropped on the panel.
"${PROBE[@]}" do "radio button" "Swatch 6" "Use colour"
wait_for 5 '[ "$(panel_colour)" = 0000FF ]' || fail "Use colour did not make #0000FF current"
[ "$("${PROBE[@]}" text text "Web code")" = "#0000FF" ] || fail "web code after Use colour"
[ "$("${PROBE[@]}" text text "Decimal code")" = "255" ] || fail "decimal code after Use colour"
"${PROBE[@]}" values >"$E2E_WORK/values"
grep -q '^spin button|Blue|255|' "$E2E_WORK/values" || fail "blue spin box after Use colour"
# Store colour: the panel as if dropped on Swatch 1 (#00FF00 before).
read -r sx sy < <(client_to_root 14 174)
"${PROBE[@]}" do "radio button" "Swatch 1" "Store colour"
wait_for 5 '[ "$(rect_colour "$sx" "$sy" 13 12)" = 0000FF ]' || fail "Store colour did not colour Swatch 1"
"${PROBE[@]}" tree >"$E2E_WORK/tree"
grep -qxF "radio button|Swatch 1|#0000FF" "$E2E_WORK/tree" || fail "Swatch 1's description after Store colour"
# Select: the dotted outline of a press, drawn on the swatch's top row.
read -r ox oy < <(client_to_root 83 168)
[ "$(rect_colour "$ox" "$oy" 16 1)" != mixed ] || fail "Swatch 3 outlined before Select"
"${PROBE[@]}" do "radio button" "Swatch 3" "click"
wait_for 5 '[ "$(rect_colour "$ox" "$oy" 16 1)" = mixed ]' || fail "Select did not outline Swatch 3"

# The link's Open opens the project's page.
"${PROBE[@]}" actions link "Odrenvale's Open Source Software" >"$E2E_WORK/actions"
grep -q '^Open|' "$E2E_WORK/actions" || fail "the link has no Open"
"${PROBE[@]}" do link "Odrenvale's Open Source Software" Open
wait_for 5 '[ -s "$E2E_WORK/opened" ]' || fail "Open opened nothing"
grep -q '^https\?://' "$E2E_WORK/opened" || { cat "$E2E_WORK/opened" >&2; fail "Open opened no web page"; }

# What the actions did is what the close saves, as after the drops.
close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT"
grep -q 'Color="#0000FF" Color1="#0000FF" Color2="#FFFF00"' "$E2E_WORK/cwd/lumidrop.cfg" || {
  cat "$E2E_WORK/cwd/lumidrop.cfg" >&2
  fail "the settings file does not hold what the actions did"
}
echo "a11y_e2e: passed"
