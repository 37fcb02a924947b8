# scripts/setup.sh and scripts/run.sh as a newcomer meets them, on stand-ins for the system's
# tools: what the set-up does as root, as a user with sudo and as one without, and where run.sh
# starts the program. Expects SOURCE_DIR.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir "$bin"
for tool in bash cat env grep dirname; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
stub() { printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"; chmod +x "$bin/$1"; }
stub id '[ "$1" = -un ] && echo newcomer || echo "$FAKE_UID"'
stub dpkg-query '[ -n "${FAKE_INSTALLED:-}" ] && echo "install ok installed"; exit 0'
stub apt-get 'echo "apt-get $*" >>"$CALLS"'

# setup UID SUDO [SET]: runs the set-up of SET as UID, where SUDO is none (not installed),
# nopasswd, password (sudo asks for one and takes it), wrong (asks and turns it down) or refused
# (the user is not in sudoers); sets STATUS, ERR (its stderr) and RAN (the commands it ran).
# TTY=1 runs it at a terminal, and ERR is then all it printed; otherwise its stdin is not one,
# as in CI.
setup() {
  rm -f "$bin/sudo" "$work/calls"
  [ "$2" = none ] || stub sudo 'case "$1 ${2:-}" in
    "-n true") [ "$SUDO" = nopasswd ] ;;
    "-n -v")
      [ "$SUDO" != refused ] || { echo "Sorry, user $(id -un) may not run sudo on host." >&2; exit 1; }
      [ "$SUDO" = nopasswd ] || { echo "sudo: a password is required" >&2; exit 1; } ;;
    "-v "*) echo "sudo -v" >>"$CALLS"
      [ "$SUDO" = password ] || { echo "sudo: 3 incorrect password attempts" >&2; exit 1; } ;;
    *) echo "sudo $1" >>"$CALLS"; "$@" ;;
  esac'
  local run=(env FAKE_UID="$1" SUDO="$2" CALLS="$work/calls" PATH="$bin"
    "$bin/bash" "$SOURCE_DIR/scripts/setup.sh" ${3:+"$3"})
  STATUS=0
  if [ "${TTY:-0}" = 1 ]; then
    ERR=$(script -qec "$(printf '%q ' "${run[@]}")" /dev/null </dev/null) || STATUS=$?
  else
    ERR=$("${run[@]}" 2>&1 >/dev/null </dev/null) || STATUS=$?
  fi
  RAN=$(cat "$work/calls" 2>/dev/null || true)
}
# refused WHY: the set-up stopped, said WHY, named the su -c command and ran nothing as root.
refused() {
  [ "$STATUS" -eq 1 ] || fail "$1: the set-up ended with $STATUS: $ERR"
  grep -q "su -c 'apt-get update && apt-get install --no-install-recommends cmake make g++ " <<<"$ERR" ||
    fail "$1: the set-up does not say what to run as root: $ERR"
  ! grep -q '^\(sudo \)\{0,1\}apt-get' <<<"$RAN" || fail "$1: apt-get ran: $RAN"
}
# installed: apt-get updated and installed, through sudo unless as root.
installed() { # installed WHO
  [ "$STATUS" -eq 0 ] || fail "$1: the set-up ended with $STATUS: $ERR"
  grep -q '^apt-get update' <<<"$RAN" && grep -q '^apt-get install -y -qq --no-install-recommends cmake ' <<<"$RAN" ||
    fail "$1: the set-up ran: $RAN"
  if [ "$1" = root ]; then
    ! grep -q sudo <<<"$RAN" || fail "as root the set-up used sudo: $RAN"
  else
    grep -q '^sudo apt-get$' <<<"$RAN" && grep -q '^sudo env$' <<<"$RAN" ||
      fail "$1: apt-get did not run through sudo: $RAN"
  fi
}

setup 1000 none
refused "without sudo"
grep -q 'sudo is not installed' <<<"$ERR" || fail "the set-up does not say sudo is missing: $ERR"
grep -q 'adduser newcomer sudo' <<<"$ERR" || fail "the set-up does not say how to allow the user"

setup 1000 nopasswd
installed "with sudo"
! grep -q 'sudo -v' <<<"$RAN" || fail "sudo asked for a password it does not need: $RAN"

# In CI nobody is there to type a password: the set-up must stop, not wait.
setup 1000 password
refused "where sudo wants a password, without a terminal"
grep -q 'no terminal' <<<"$ERR" && grep -q 'open a terminal' <<<"$ERR" ||
  fail "the set-up does not say why and the way out: $ERR"
! grep -q 'sudo -v' <<<"$RAN" || fail "sudo asked for a password with no one to type it"

TTY=1 setup 1000 password
installed "where sudo wants a password, at a terminal"
grep -q '^sudo -v' <<<"$RAN" || fail "sudo was not asked to take the password: $RAN"

TTY=1 setup 1000 wrong
refused "where sudo turns the password down"
grep -q 'sudo did not let newcomer install them' <<<"$ERR" || fail "the set-up does not say why: $ERR"

# A user sudo never lets in is told so at once, at a terminal or not, and asked for no password.
for TTY in 0 1; do
  setup 1000 refused
  refused "for a user sudo refuses (terminal: $TTY)"
  grep -q 'sudo does not let newcomer in: Sorry, user newcomer may not run sudo' <<<"$ERR" &&
    grep -q 'adduser newcomer sudo' <<<"$ERR" || fail "the set-up does not say why and the way out: $ERR"
  ! grep -q 'sudo -v' <<<"$RAN" || fail "sudo asked a refused user for a password"
done
TTY=0

setup 0 none
installed root

# What each command installs: the program's needs for run.sh, and the test-beds beside them.
for set in run test; do
  setup 0 none "$set"
  installed root
  for p in qt6-base-dev qt6-wayland libwayland-dev; do
    grep -qw -- "$p" <<<"$RAN" || fail "the $set set misses $p"
  done
  for p in libgtest-dev xvfb sway gnome-shell kwin-wayland; do
    if [ "$set" = run ] && grep -qw -- "$p" <<<"$RAN"; then fail "the run set installs $p"; fi
    if [ "$set" = test ] && ! grep -qw -- "$p" <<<"$RAN"; then fail "the test set misses $p"; fi
  done
done

FAKE_INSTALLED=1 setup 1000 none
[ "$STATUS" -eq 0 ] && [ -z "$ERR$RAN" ] || fail "with everything installed: $STATUS $ERR $RAN"

# run.sh in a copy of the scripts, with a stand-in program that reports where it started.
clone=$work/clone
mkdir -p "$clone/scripts" "$clone/build/default/src/app" "$work/home/somewhere"
cp "$SOURCE_DIR/scripts/run.sh" "$clone/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$clone/scripts/setup.sh"
printf '#!/bin/sh\npwd >"%s"\n' "$work/started-in" >"$clone/build/default/src/app/lumidrop"
chmod +x "$clone/scripts/setup.sh" "$clone/build/default/src/app/lumidrop"
stub cmake 'exit 0'
stub nproc 'echo 2'
(cd "$work/home/somewhere" && PATH=$bin:/bin "$bin/bash" ../../clone/scripts/run.sh) ||
  fail "run.sh failed"
[ "$(cat "$work/started-in")" = "$work/home/somewhere" ] ||
  fail "run.sh started the program in $(cat "$work/started-in")"
echo "scripts OK"
