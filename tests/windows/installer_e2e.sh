#!/usr/bin/env bash
# The installer under Wine, as a user without administrator rights meets it: a silent install
# of an older version into a fresh prefix, the program started the way the Start menu shortcut
# starts it (its target, in its working folder), a colour kept from one run to the next, an
# upgrade over it that keeps the settings, and a silent uninstall that removes the program,
# its shortcut and its entry and keeps the user's settings file.
# LUMIDROP_SETUP and LUMIDROP_OLDER_SETUP name the two installers (scripts/windows.sh).
if [ -z "${LUMIDROP_SETUP:-}" ] || [ -z "${LUMIDROP_OLDER_SETUP:-}" ]; then
  echo "SKIPPED: no installers named (LUMIDROP_SETUP, LUMIDROP_OLDER_SETUP): scripts/windows.sh makes them"
  exit 77
fi
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"

version_of() { basename "$1" | sed -E 's/^lumidrop-([0-9.]+)-win64-setup\.exe$/\1/'; }
new_version="$(version_of "$LUMIDROP_SETUP")"
old_version="$(version_of "$LUMIDROP_OLDER_SETUP")"
[ "$old_version" != "$new_version" ] || fail "both installers claim version $new_version"

wine_do() { "$WINE_RUN" "$wine_prefix" "" "$@" </dev/null; }
unix_path() { wine_do winepath -u "$1" | tr -d '\r'; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumidrop'
# registry_value NAME: the value of the uninstall entry, empty when there is none.
registry_value() {
  { wine_do reg query "$uninstall_key" /v "$1" 2>/dev/null || true; } |
    tr -d '\r' | awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}
start_menu="$wine_prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
shortcut="$start_menu/Lumidrop.lnk"

# read_shortcut: sets TARGET and FOLDER (Windows paths) and their Unix forms from the shortcut.
read_shortcut() {
  [ -f "$shortcut" ] || fail "no Start menu shortcut"
  { read -r TARGET; read -r FOLDER; } < <(python3 "$here/lnk_info.py" "$shortcut")
  TARGET_UNIX="$(unix_path "$TARGET")"
  FOLDER_UNIX="$(unix_path "$FOLDER")"
  PROGRAM_DIR="$(dirname "$TARGET_UNIX")"
}

panel() {
  read -r px py < <(client_to_root 252 91)
  rect_colour "$px" "$py" 96 59
}
type_web() { # CODE: typed over TxtWeb (client 172,133 size 73x23), then Enter
  focus_app
  click_client 200 144
  press_key ctrl+a
  type_text "$1"
  press_key Return
  wait_for 10 "[ \"\$(panel)\" = '${1#\#}' ]" || fail "panel shows $(panel), expected $1"
}
close_and_wait() {
  close_app
  wine_wait_exit
  [ "$APP_EXIT" -eq 0 ] || fail "exit code $APP_EXIT at the close"
}
# The installed files, as a sorted list of paths below the program's folder.
installed_files() { (cd "$PROGRAM_DIR" && find . -type f | sed 's|^\./||' | sort); }
deployed_files() {
  { (cd "$LUMIDROP_DEPLOY" && find . -type f | sed 's|^\./||'); echo uninstall.exe; } | sort
}

start_xvfb

# --- a silent install of the older version, for this user alone --------------------------------
wine_do "$LUMIDROP_OLDER_SETUP" /S || fail "silent install failed ($?)"
read_shortcut
case "$TARGET" in
  'C:\users\'*'\AppData\Local\Programs\Lumidrop\lumidrop.exe') ;;
  *) fail "shortcut target $TARGET is not in the per-user programs folder" ;;
esac
case "$FOLDER" in
  'C:\users\'*'\AppData\Local\Lumidrop') ;;
  *) fail "shortcut starts in $FOLDER, not in the user's local application data" ;;
esac
[ -d "$FOLDER_UNIX" ] || fail "the shortcut's working folder was not made"
[ "$(registry_value DisplayVersion)" = "$old_version" ] ||
  fail "uninstall entry shows version '$(registry_value DisplayVersion)', not $old_version"
[ -n "${LUMIDROP_DEPLOY:-}" ] && { cmp <(deployed_files) <(installed_files) >/dev/null ||
  fail "installed files differ from the deploy folder: $(diff <(deployed_files) <(installed_files) | paste -sd' ')"; }

# --- started as the shortcut starts it, with the settings file in its working folder -----------
printf '#!/bin/sh\n%s\ncd "%s" && exec "%s" "%s" "" "%s"\n' "$(watch_exit_code)" "$FOLDER_UNIX" \
  "$WINE_RUN" "$wine_prefix" "$TARGET_UNIX" >"$E2E_WORK/lumidrop"
start_app
type_web "#FF6600"
close_and_wait
grep -q 'Color="#FF6600"' "$FOLDER_UNIX/lumidrop.cfg" ||
  fail "no settings file with the colour in the shortcut's folder"
[ ! -e "$PROGRAM_DIR/lumidrop.cfg" ] || fail "a settings file in the program's folder"
cp "$FOLDER_UNIX/lumidrop.cfg" "$E2E_WORK/settings.before"

# --- an upgrade over it keeps the settings --------------------------------------------------------
wine_do "$LUMIDROP_SETUP" /S || fail "silent upgrade failed ($?)"
[ "$(registry_value DisplayVersion)" = "$new_version" ] ||
  fail "after the upgrade the entry shows '$(registry_value DisplayVersion)', not $new_version"
read_shortcut
cmp "$E2E_WORK/settings.before" "$FOLDER_UNIX/lumidrop.cfg" || fail "the upgrade changed the settings"
[ -n "${LUMIDROP_DEPLOY:-}" ] && { cmp <(deployed_files) <(installed_files) >/dev/null ||
  fail "after the upgrade files differ: $(diff <(deployed_files) <(installed_files) | paste -sd' ')"; }
start_app
[ "$(panel)" = FF6600 ] || fail "after the upgrade the panel shows $(panel), not the kept #FF6600"
close_and_wait

# --- a silent uninstall, through the entry's own command ----------------------------------------
quiet="$(registry_value QuietUninstallString)"
[ -n "$quiet" ] || fail "the uninstall entry has no QuietUninstallString"
uninstaller="$(sed -E 's/^"([^"]+)".*/\1/' <<<"$quiet")"
[ "$(sed -E 's/^"[^"]+" *//' <<<"$quiet")" = /S ] || fail "quiet uninstall is '$quiet'"
wine_do "$uninstaller" /S || fail "silent uninstall failed ($?)"
# The uninstaller runs on from a copy of itself, so its end is seen in what it removes: the
# program's folder, the shortcut and the entry, in that order.
uninstalled() { [ ! -e "$PROGRAM_DIR" ] && [ ! -e "$shortcut" ] && [ -z "$(registry_value DisplayName)" ]; }
if ! wait_for 60 uninstalled; then
  [ ! -e "$PROGRAM_DIR" ] || fail "program folder still holds: $(ls -A "$PROGRAM_DIR" | paste -sd' ')"
  [ ! -e "$shortcut" ] || fail "the Start menu shortcut is left"
  fail "the uninstall entry is left"
fi
[ "$(ls -A "$FOLDER_UNIX")" = lumidrop.cfg ] || fail "settings folder holds: $(ls -A "$FOLDER_UNIX")"
cmp "$E2E_WORK/settings.before" "$FOLDER_UNIX/lumidrop.cfg" || fail "the uninstall changed the settings"
echo "wine installer_e2e: passed ($old_version, then $new_version over it, then uninstalled)"
