#!/usr/bin/env bash
# The window by keyboard alone, as Orca speaks it: the whole Tab cycle with each stop's name,
# role, value and state; a swatch selected with Space, read in flat review and used through
# its menu; the link opened with Return; a code applied with Return spoken once; a spin box's
# new value whole; the sniff saying what to do. Every check waits for the line Orca speaks (orca_lib.sh).
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/orca_lib.sh"

# The link opens the page through xdg-open: this one only notes the address.
mkdir -p "$E2E_WORK/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_WORK/opened" >"$E2E_WORK/bin/xdg-open"
chmod +x "$E2E_WORK/bin/xdg-open"
export PATH="$E2E_WORK/bin:$PATH"

start_xvfb
note_pid "$E2E_XVFB_PID"
start_orca
start_app
note_pid "$E2E_APP_PID"
focus_app
hear 30 0 "Sniff push button."

# step KEY LINE...: one key, then each LINE spoken whole (on a line of its own) after it.
step() {
  local key=$1 from line
  shift
  from=$(mark)
  xdotool key "$key"
  for line in "$@"; do
    HEAR_LINE=$line
    wait_for 20 'spoken_since "$from" | grep -qxF -- "$HEAR_LINE"' || {
      echo "--- spoken after $key:" >&2
      spoken_since "$from" >&2
      fail "after $key Orca did not say '$line'"
    }
  done
  HEARD=$(spoken_since "$from")
}

# The Tab cycle from Sniff round to Sniff. The descriptions say only what the name and the
# role do not; the codes are spoken whole.
step Tab "Red slider 0." "From 0 to 255."
step Tab "Red 0 spin button." "From 0 to 255."
step Tab "Green slider 0." "From 0 to 255."
step Tab "Green 0 spin button." "From 0 to 255."
step Tab "Blue slider 0." "From 0 to 255."
step Tab "Blue 0 spin button." "From 0 to 255."
step Tab "Pick Color push button." "Opens the colour chooser."
step Tab "Web code text." "#000000 selected."
step Tab "Decimal code text." "0 selected."
colours=(00FF00 FFFF00 FF6600 FF0000 800080 0000FF 00FFFF 800000 FFFFFF 000000)
for i in "${!colours[@]}"; do
  step Tab "Swatch $((i + 1))." "not selected radio button" "#${colours[i]}."
done
step Tab "Odrenvale's Open Source Software link." "Opens the project's web page."
step Tab "Sniff push button."

# The link opens with Return.
step shift+Tab "Odrenvale's Open Source Software link."
xdotool key Return
wait_for 10 '[ -s "$E2E_WORK/opened" ]' || fail "Return on the link opened nothing"
grep -q '^https\?://' "$E2E_WORK/opened" || fail "Return on the link opened no web page"

# Back to the web code field, past the swatches.
step shift+Tab "Swatch 10."
for i in 9 8 7 6 5 4 3 2 1; do step shift+Tab "Swatch $i."; done
step shift+Tab "Decimal code text." "0 selected."
step shift+Tab "Web code text." "#000000 selected."

# A code applied with Return is spoken once at most, and the decimal code after it whole.
xdotool key ctrl+a
for key in numbersign 3 A 7 B D 5; do xdotool key "$key"; done
wait_for 10 '[ "$(spoken_since 0 | tail -n 1)" = "5 " ]' || fail "the typing was not echoed"
from=$(mark)
xdotool key Return
wait_for 10 '[ "$(panel_colour)" = 3A7BD5 ]' || fail "Return did not apply #3A7BD5"
# Orca handles a focus change before the events queued ahead of it: the new decimal code may be
# spoken as the field's new text in place of its name. Either way it is spoken whole.
step Tab "3832789"
repeats=$(spoken_since "$from" | grep -c '#3A7BD5' || true)
[ "$repeats" -le 1 ] || { spoken_since "$from" >&2; fail "the applied code was spoken $repeats times"; }

# The spin box's new value, whole from the first Up on.
step shift+Tab "Web code text."
step shift+Tab "Pick Color push button."
step shift+Tab "Blue 213 spin button."
step Up "214"
# The first number said is the new value whole (Orca 43 on Qt's own interface said "21" first).
printf '%s\n' "$HEARD" | grep -E '^[0-9]+\.?$' | head -n 1 | grep -qE '^214\.?$' || {
  printf '%s\n' "$HEARD" >&2
  fail "the first Up was not spoken as 214"
}

# The sniff says what it is and how to leave; a click picks and brings the focus back.
for stop in "Blue slider 214." "Green 123 spin button." "Green slider 123." "Red 58 spin button." \
  "Red slider 58." "Sniff push button."; do
  step shift+Tab "$stop"
done
from=$(mark)
xdotool key space
hear 20 "$from" "Alt+F4"
HEARD=$(spoken_since "$from")
for said in "Pick a colour from the screen dialog" \
  "Release a mouse button to take the colour of the pixel under the pointer." \
  "To leave without picking, close this window with the desktop's close key, such as Alt+F4."; do
  printf '%s\n' "$HEARD" | grep -qF -- "$said" || { printf '%s\n' "$HEARD" >&2; fail "the sniff did not say '$said'"; }
done
from=$(mark)
read -r px py < <(client_to_root 20 20)
xdotool mousemove "$px" "$py" click 1
hear 20 "$from" "Sniff push button."

# Swatch 3 (#FF6600): Space selects it, its menu's first entry makes its colour current. Last:
# once the menu closes, Qt gives the window back its activation a moment later, and Orca may
# take a key pressed meanwhile for one in a window that is not active.
step shift+Tab "Odrenvale's Open Source Software link."
step shift+Tab "Swatch 10."
for i in 9 8 7 6 5 4 3; do step shift+Tab "Swatch $i."; done
step space "selected"
# Flat review's current line (keypad 8): the row of swatches by their codes and states.
from=$(mark)
xdotool key KP_Up
hear 20 "$from" "#FFFF00 not selected #FF6600 selected #FF0000 not selected"
step Menu "Use colour."
xdotool key Return
wait_for 10 '[ "$(panel_colour)" = FF6600 ]' || fail "Use colour did not make #FF6600 current"

echo "orca_e2e: passed"
