# Ends what an end-to-end test started, however the test ended. lib.sh exports
# LUMIDROP_E2E_WORK (the test's work folder) before it starts anything, so every process of
# the test carries it in its environment: the X server, window managers, panels, buses, the
# program, and also what they start in turn, D-Bus-activated services and daemons that leave
# the process tree among them. A sweep ends each such process, unmounts what is mounted in the
# work folder (a portal's FUSE file system, say) and removes the folder.
#
# Sourced, it gives e2e_sweep WORK, which lib.sh's exit trap runs. Run as
#   bash sweep.sh watch PID WORK
# it waits for the test's shell PID to end and sweeps after it. lib.sh starts it outside the
# test's process tree and without the mark: a CTest time-out stops and SIGKILLs that tree,
# which leaves the test no trap to run and misses whatever has left the tree.

# e2e_marked WORK: the processes that carry the mark of the test working in WORK.
e2e_marked() {
  local file pid
  # grep runs without the mark, or it would find itself.
  for file in $(env -u LUMIDROP_E2E_WORK grep -lszxF "LUMIDROP_E2E_WORK=$1" /proc/[0-9]*/environ); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" != $$ ] && [ "$pid" != "${BASHPID:-}" ] && echo "$pid"
  done
  return 0
}

# e2e_mounts WORK: mount points in WORK, deepest first.
e2e_mounts() {
  local _ point
  while read -r _ point _; do
    case $point in "$1"/*) echo "$point" ;; esac
  done </proc/mounts | sort -r
}

e2e_sweep() {
  local work=$1 pids point deadline
  [ -n "$work" ] || return 0
  pids=$(e2e_marked "$work")
  if [ -n "$pids" ]; then
    # TERM first: an X server and the buses then remove their sockets and locks, a FUSE
    # service unmounts. CONT for any that CTest stopped.
    kill -TERM $pids 2>/dev/null || true
    kill -CONT $pids 2>/dev/null || true
    deadline=$((SECONDS + 5))
    while [ -n "$(e2e_marked "$work")" ] && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  fi
  # A mount outlives its killed service; lazily, as something may still hold it open.
  for point in $(e2e_mounts "$work"); do
    umount -l "$point" 2>/dev/null || fusermount3 -u -z "$point" 2>/dev/null ||
      fusermount -u -z "$point" 2>/dev/null || true
  done
  pids=$(e2e_marked "$work")
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  # Never into a mount that would not go.
  rm -rf --one-file-system "$work" 2>/dev/null || true
}

# start_time PID: when the process started (clock ticks since boot), empty once it is gone; a
# pid taken again by another process has another start time.
start_time() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  set -- $stat
  echo "${20}"
}

if [ "${1:-}" = watch ] && [ $# -eq 3 ]; then
  started=$(start_time "$2")
  while [ -n "$started" ] && [ "$(start_time "$2")" = "$started" ]; do sleep 0.2; done
  e2e_sweep "$3"
fi
