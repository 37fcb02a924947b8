# scripts/setup.sh and scripts/run.sh as a newcomer meets them, on stand-ins for the system's
# tools: what the set-up does as root, as a user with sudo and as one without, and where run.sh
# starts the program. Expects SOURCE_DIR.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir "$bin"
for tool in bash cat grep dirname; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
stub() { printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"; chmod +x "$bin/$1"; }
stub id '[ "$1" = -un ] && echo newcomer || echo "$FAKE_UID"'
stub dpkg-query '[ -n "${FAKE_INSTALLED:-}" ] && echo "install ok installed"; exit 0'
stub apt-get 'echo "apt-get $*" >>"$CALLS"'

# setup UID [sudo]: runs the set-up; sets STATUS, ERR (its stderr) and CALLS' content in RAN.
setup() {
  rm -f "$bin/sudo" "$work/calls"
  [ $# -lt 2 ] || stub sudo 'echo "sudo $1" >>"$CALLS"; "$@"'
  STATUS=0
  ERR=$(FAKE_UID=$1 CALLS=$work/calls PATH=$bin \
    "$bin/bash" "$SOURCE_DIR/scripts/setup.sh" 2>&1 >/dev/null) || STATUS=$?
  RAN=$(cat "$work/calls" 2>/dev/null || true)
}

setup 1000
[ "$STATUS" -eq 1 ] || fail "without sudo the set-up ended with $STATUS: $ERR"
grep -q 'sudo is not installed' <<<"$ERR" || fail "the set-up does not say sudo is missing: $ERR"
grep -q "su -c 'apt-get install --no-install-recommends cmake g++ " <<<"$ERR" ||
  fail "the set-up does not say what to run as root: $ERR"
grep -q 'adduser newcomer sudo' <<<"$ERR" || fail "the set-up does not say how to allow the user"
[ -z "$RAN" ] || fail "apt-get ran without root: $RAN"

setup 1000 sudo
[ "$STATUS" -eq 0 ] || fail "with sudo the set-up ended with $STATUS: $ERR"
[ "$(grep -c '^sudo apt-get$' <<<"$RAN")" -eq 2 ] && grep -q '^apt-get update' <<<"$RAN" &&
  grep -q '^apt-get install -y' <<<"$RAN" || fail "with sudo the set-up ran: $RAN"

setup 0
[ "$STATUS" -eq 0 ] || fail "as root the set-up ended with $STATUS: $ERR"
grep -q '^apt-get install -y -qq --no-install-recommends cmake ' <<<"$RAN" && ! grep -q sudo <<<"$RAN" ||
  fail "as root the set-up ran: $RAN"

FAKE_INSTALLED=1 setup 1000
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
