#!/usr/bin/env bash
# GNOME's first use: no answer stored, its portal asks "Allow Applications to Take
# Screenshots?" before the first screenshot. Allowed, the sniff goes on and the answer is kept;
# denied, the sniff ends in the failure box; unanswered, the program waits as long as the portal
# does and then shows the failure box, and goes on working.
source "$(dirname "$0")/gnome-app.sh"

QUESTION='Allow Applications to Take Screenshots?'
gs_stack_start --scale 1 --screenshots ask
start_pattern
start_app
before=$(panel_colour)

stored() { # prints the stored answer for unsandboxed programs
  wl_run gdbus call --session -d org.freedesktop.impl.portal.PermissionStore \
    -o /org/freedesktop/impl/portal/PermissionStore -m org.freedesktop.impl.portal.PermissionStore.Lookup \
    screenshot screenshot 2>/dev/null | sed -n "s/^({'': \['\([a-z]*\)'\]}.*/\1/p"
}

answer() { # LABEL: a click on one of the question's buttons, once the dialog has settled
  local label=$1 at= now
  wl_wait_for 5 'now=$(gs_access_button "$label"); [ -n "$now" ] && [ "$now" = "$at" ] || { at=$now; sleep 0.1; false; }' ||
    wl_fail "no button $label on the question"
  gs_move $at
  gs_click left
  wl_wait_for 5 '[ -z "$(gs_access_title)" ]' || wl_fail "the question stayed after a click on $label"
}

ask() { # a click on Sniff, then the question
  click_sniff
  wl_wait_for 10 '[ "$(gs_access_title)" = "$QUESTION" ]' || wl_fail "the portal did not ask: '$(gs_access_title)'"
}

# The failure box, then OK: the program goes on.
expect_failure_box() { # SECONDS WHAT
  wl_wait_for "$1" 'failure_box >/dev/null' || wl_fail "$2: no failure box"
  ! pick_window >/dev/null || wl_fail "$2: a pick window opened"
  gs_key Return
  wl_wait_for 5 '! failure_box >/dev/null' || wl_fail "$2: OK did not close the failure box"
  settle_app
  # The shell drops the box from its list a frame before the screen stops showing it.
  wl_wait_for 5 '[ "$(panel_colour)" = "$before" ]' || wl_fail "$2: the colour changed: $(panel_colour)"
}

# Denied: a failed capture at once, and the answer kept.
ask
answer Deny
expect_failure_box 5 "denied"
[ "$(stored)" = no ] || wl_fail "the denial was not stored: '$(stored)'"

# Unanswered: the program still waits when the portal gives up after 25 s, and reports the
# failure within a few seconds after that.
gs_permission ask
ask
start=$SECONDS
# A length of time is what is checked here: the box must not come before the portal gives up.
sleep 24
! failure_box >/dev/null || wl_fail "unanswered: the failure box came after $((SECONDS - start)) s"
wl_wait_for 16 'failure_box >/dev/null' || wl_fail "unanswered: no failure box after $((SECONDS - start)) s"
waited=$((SECONDS - start))
# GNOME's portal leaves its question on the screen, and the shell's dialog holds the input
# until it is answered; closing the request does not take it down.
[ -z "$(gs_access_title)" ] || answer Deny
expect_failure_box 5 "unanswered"
echo "unanswered: the failure box after ${waited} s"

# Allowed: the sniff goes on and picks, and the answer is kept for the next one.
gs_permission ask
ask
answer Allow
wait_pick_window
# What the pick window shows is the snapshot. When mutter trips over its stacking as the
# question goes (see settle_app) the screenshot after it can catch the desktop mid-change, and
# the snapshot shows that; without that fault in the shell's log it must show the pattern.
shown=$(gs_pixel 700 900)
[ "$shown" = "$(wl_pattern_colour 700 900)" ] ||
  grep -q "meta_window_set_stack_position_no_sync: assertion 'window->stack_position >= 0' failed" \
    "$WL_WORK/log/shell.log" || wl_fail "the snapshot shows $shown at 700,900, not the pattern"
pick_move 700.5 900.5
gs_click left
wait_pick_window_gone
settle_app
expect_panel "$shown" "pick after the permission"
[ "$(stored)" = yes ] || wl_fail "the permission was not stored: '$(stored)'"
click_sniff
wait_pick_window
[ -z "$(gs_access_title)" ] || wl_fail "asked again"
gs_close "$PICK_WINDOW"
wait_pick_window_gone

close_app
wait_app_exit 10
[ "$APP_EXIT" -eq 0 ] || wl_fail "exit code $APP_EXIT"
echo "gnome_prompt_e2e: passed"
