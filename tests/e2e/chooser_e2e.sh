#!/usr/bin/env bash
# A person picks a colour in the chooser that "Pick Color" opens: a code typed into the
# chooser's own HTML field and confirmed with Return becomes the panel's colour; a second
# opening cancelled with Escape changes nothing, and the window takes input again afterwards.
source "$(dirname "$0")/lib.sh"

# Qt stores the chooser's custom colours in the user's configuration; keep them in scratch.
export XDG_CONFIG_HOME="$E2E_WORK/config"

start_xvfb
start_app
focus_app

# The panel's inside (client 248,87 size 104x67, one-pixel border).
read -r px py < <(client_to_root 252 91)
panel() { rect_colour "$px" "$py" 96 59; }

# Opens the chooser with a click at X Y on "Pick Color" (client 248,51 size 104x27); sets
# DIALOG. Each click goes to a new point: xdotool's synchronous move waits out a long timeout
# when the pointer is already there.
open_chooser() {
    click_client "$1" "$2"
    DIALOG=$(timeout 10 xdotool search --sync --onlyvisible --name '^Choose a color$' | head -n1) ||
        fail "the chooser did not open"
    xdotool windowfocus --sync "$DIALOG" 2>/dev/null || xdotool windowfocus "$DIALOG"
}

chooser_open() { xdotool search --onlyvisible --name '^Choose a color$' >/dev/null 2>&1; }

# Alt+H is the mnemonic of the chooser's "HTML:" label, which hands the focus to its field.
type_into_html_field() {
    press_key alt+h
    press_key ctrl+a
    type_text "$1"
}

open_chooser 300 64
type_into_html_field "#3366CC"
press_key Return
wait_for 5 '! chooser_open' || fail "Return did not close the chooser"
wait_for 5 '[ "$(panel)" = 3366CC ]' || fail "panel shows $(panel), expected 3366CC"

open_chooser 280 60
type_into_html_field "#FF0000"
press_key Escape
wait_for 5 '! chooser_open' || fail "Escape did not close the chooser"
app_settled
[ "$(panel)" = 3366CC ] || fail "after cancelling the panel shows $(panel), expected 3366CC"

# The main window is enabled again: a web code typed into TxtWeb (client 172,133) applies.
focus_app
click_client 200 144
press_key ctrl+a
type_text "#00FF00"
press_key Return
wait_for 5 '[ "$(panel)" = 00FF00 ]' || fail "after the chooser the panel shows $(panel), expected 00FF00"

close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT after a normal close"
echo "chooser_e2e: passed"
