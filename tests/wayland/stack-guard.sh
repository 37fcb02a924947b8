#!/usr/bin/env bash
# Takes down a test-bed of stack.sh (and of gnome-stack.sh, kde-stack.sh) once the test that
# owns it is gone, however it went. At its time-out CTest stops the test's shell and SIGKILLs
# it with the descendants it finds by their parent, so no trap of the test runs: what was
# reparented (every D-Bus-activated service), FUSE mounts and the scratch folder would stay.
# The test's own stop runs the same in the foreground (--now).
#
# Usage: stack-guard.sh watch OWNER-PID WORK   waits for OWNER-PID to end, then cleans up
#        stack-guard.sh now OWNER-PID WORK     cleans up at once (the owner still runs)
# What is ended: the process groups listed in WORK/pgids (one a line, each daemon and client
# of the stack leads one), then any process left whose environment names the stack
# (LUMIDROP_STACK=WORK, which everything started on the stack inherits), except the owner's own
# group while the owner still runs. Then the mounts under WORK go, then WORK.
set -uo pipefail

mode=$1 owner=$2 work=$3
[ -n "$work" ] && [ "$work" != / ] || exit 2

# start_time PID: the process's start in clock ticks, empty when it is gone or a zombie.
start_time() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  [ "${stat:0:1}" != Z ] || return 0
  set -- $stat
  echo "${20}"
}

# alive PGID: whether a process of the group still runs; zombies do not count.
alive() { ps -e -o pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { f = 1 } END { exit !f }'; }

# wait_gone SECONDS TEST...: waits until no TEST (a command run with each argument) holds.
wait_gone() {
  local deadline=$((SECONDS + $1)) each left
  shift
  while :; do
    left=0
    for each in "${@:2}"; do "$1" "$each" && left=1 && break; done
    [ $left -eq 1 ] && [ $SECONDS -lt $deadline ] || return $left
    sleep 0.05
  done
}

# stragglers: pids whose environment names this stack.
stragglers() {
  local skip_group=$1 file pid pgid
  for file in $(grep -lzxF "LUMIDROP_STACK=$work" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" != $$ ] || continue
    pgid=$(ps -o pgid= -p "$pid" 2>/dev/null | tr -d ' ')
    [ -n "$pgid" ] && [ "$pgid" != "$skip_group" ] || continue
    [ -n "$(start_time "$pid")" ] && echo "$pid"
  done
}
running() { [ -n "$(start_time "$1")" ]; }

if [ "$mode" = watch ]; then
  echo $$ >"$work/guard.pid"
  born=$(start_time "$owner")
  # Ends by itself once the test's own stop has removed the folder.
  while [ -d "$work" ] && [ -n "$born" ] && [ "$(start_time "$owner")" = "$born" ]; do sleep 0.2; done
  [ -d "$work" ] || exit 0
  skip=
else
  skip=$(ps -o pgid= -p "$owner" | tr -d ' ')
fi

groups=()
[ -f "$work/pgids" ] && mapfile -t groups <"$work/pgids"
for pgid in "${groups[@]}"; do kill -TERM -- "-$pgid" 2>/dev/null; done
if [ ${#groups[@]} -gt 0 ] && ! wait_gone 3 alive "${groups[@]}"; then
  for pgid in "${groups[@]}"; do kill -KILL -- "-$pgid" 2>/dev/null; done
  wait_gone 2 alive "${groups[@]}"
fi

left=($(stragglers "$skip"))
if [ ${#left[@]} -gt 0 ]; then
  kill -TERM "${left[@]}" 2>/dev/null
  wait_gone 2 running "${left[@]}" || kill -KILL "${left[@]}" 2>/dev/null
  wait_gone 2 running "${left[@]}"
fi

# Xwayland's display (sway's, written by stack.sh): its socket and lock are the machine's,
# in /tmp; sway removes them when it ends normally, not when it is killed.
if [ -s "$work/x11-display" ]; then
  number=$(tr -dc 0-9 <"$work/x11-display")
  lock=/tmp/.X$number-lock
  if [ -n "$number" ] && [ -f "$lock" ]; then
    holder=$(tr -dc 0-9 <"$lock")
    if [ -z "$holder" ] || ! running "$holder"; then
      rm -f "$lock"
      # Another server may have the number by now; its socket is listened on.
      grep -q " /tmp/.X11-unix/X$number\$" /proc/net/unix || rm -f "/tmp/.X11-unix/X$number"
    fi
  fi
fi

# A FUSE service ended at the bound (the document portal, in the runtime folder) leaves its
# mount behind, which would keep the folder from being removed.
while read -r _ mount _; do
  case $mount in
    "$work"/*) fusermount3 -u -z "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null ;;
  esac
done </proc/mounts
rm -rf "$work"
