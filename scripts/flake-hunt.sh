#!/usr/bin/env bash
# Runs chosen tests many times under load and reports, test by test, how often each failed.
# One green run proves little about a test that drives real desktops; this shows the rate.
#
# Usage: scripts/flake-hunt.sh [-n RUNS] [-j JOBS] [--load stress|suite|none] [--preset P]
#                              CTEST-SELECTION...
#   -n RUNS      how many times each selected test runs (20)
#   -j JOBS      tests of one round run at once (4)
#   --load       stress (default): stress-ng keeps every core busy (CPU, memory, I/O) meanwhile;
#                suite: the tests that share no desktop with the hunted ones (labels core,
#                widgets, x11, tooling) run over and over beside them; none: no load
#   CTEST-SELECTION  passed to ctest as it is, e.g. -L gnome, -R '^e2e_desktop_', -L 'e2e|wayland'
# Each round's log goes to build/P/flake-hunt/round-N.log; the table ends the output, and the
# exit status is 1 when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=20
jobs=4
load=stress
preset=default
selection=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --preset) preset=$2; shift 2 ;;
    *) selection+=("$1"); shift ;;
  esac
done
[ ${#selection[@]} -gt 0 ] || { echo "name the tests: e.g. -L gnome or -R '^e2e_'" >&2; exit 2; }
case "$load" in stress | suite | none) ;; *) echo "--load stress, suite or none" >&2; exit 2 ;; esac

build="build/$preset"
[ -f "$build/CTestTestfile.cmake" ] || { echo "build first: cmake --preset $preset && cmake --build --preset $preset" >&2; exit 2; }
if [ "$load" = stress ] && ! command -v stress-ng >/dev/null; then
  echo "stress-ng is not installed (apt-get install stress-ng), or use --load suite" >&2
  exit 2
fi
out="$build/flake-hunt"
rm -rf "$out"
mkdir -p "$out"
unset DISPLAY WAYLAND_DISPLAY

load_pid=
stop_load() {
  [ -z "$load_pid" ] && return 0
  kill -TERM -- "-$load_pid" 2>/dev/null || true
  wait "$load_pid" 2>/dev/null || true
  load_pid=
}
trap stop_load EXIT
trap 'exit 130' INT TERM

cores=$(nproc)
case "$load" in
  stress)
    setsid stress-ng --cpu "$cores" --vm 2 --vm-bytes 10% --hdd 1 --hdd-bytes 64M --timeout 0 \
      >"$out/load.log" 2>&1 </dev/null &
    load_pid=$! ;;
  suite)
    setsid bash -c "while :; do ctest --test-dir '$build' -L '^(core|widgets|x11|tooling)\$' -j $cores >/dev/null 2>&1; done" \
      >"$out/load.log" 2>&1 </dev/null &
    load_pid=$! ;;
esac

declare -A failed passed
for round in $(seq 1 "$runs"); do
  log="$out/round-$round.log"
  ctest --test-dir "$build" -j "$jobs" --output-on-failure "${selection[@]}" >"$log" 2>&1 || true
  while read -r name verdict; do
    if [ "$verdict" = Passed ]; then
      passed[$name]=$((${passed[$name]:-0} + 1))
    elif [ "$verdict" = Skipped ]; then
      echo "round $round: $name skipped (see $log)"
    else
      failed[$name]=$((${failed[$name]:-0} + 1))
      echo "round $round: $name $verdict (see $log)"
    fi
  done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+ *(\*\*\*)?([A-Za-z]+).*/\1 \3/p' "$log")
done
stop_load

echo
printf '%-40s %s\n' "test (load: $load, $runs runs)" "failed"
total=0
for name in $(printf '%s\n' "${!passed[@]}" "${!failed[@]}" | sort -u); do
  f=${failed[$name]:-0}
  total=$((total + f))
  printf '%-40s %d/%d\n' "$name" "$f" "$((f + ${passed[$name]:-0}))"
done
[ "$total" -eq 0 ]
