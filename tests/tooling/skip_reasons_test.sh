# CTest's summary of a run that skips a test is followed by the reason the test printed; a
# passing or failing test gets no such line, and the run's own result is kept. The nested run
# goes as an ordinary user when this one is root, as a newcomer's would. Expects CTEST, PROBE
# and CUSTOM (the build's CTestCustom.cmake).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
cp "$CUSTOM" "$project/CTestCustom.cmake"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # The user may not reach the clone (under /root, say): the probe and the summary script it
  # runs go into the nested project, which that user can read.
  chmod 0777 "$project"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  script=$(grep -o '[^"]*/skip_reasons\.sh' "$CUSTOM") || fail "no summary script in $CUSTOM"
  cp "$script" "$project/skip_reasons.sh"
  cp "$PROBE" "$project/skip_probe"
  sed -i "s|$script|$project/skip_reasons.sh|" "$project/CTestCustom.cmake"
  PROBE=$project/skip_probe
fi
{
  for t in Skips Passes Fails; do
    echo "add_test(probe_$t \"$PROBE\" --gtest_filter=Probe.$t)"
    echo "set_tests_properties(probe_$t PROPERTIES SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")"
  done
} >"$project/CTestTestfile.cmake"

status=0
output=$(cd "$project" && "${as_user[@]}" "$CTEST" 2>&1) || status=$?
echo "$output"

[ "$status" -ne 0 ] || fail "the run with a failing test succeeded"
grep -q 'probe_Skips (Skipped)' <<<"$output" || fail "CTest did not list the skipped test"
printf -v expected '\t  1 - probe_Skips: no [scratch] disk here; the other test covers it'
tail -n +"$(grep -n '^Why the skipped tests did not run:$' <<<"$output" | cut -d: -f1)" <<<"$output" |
  grep -qxF "$expected" || fail "no reason under the summary"
[ "$(grep -c ' - probe_.*: ' <<<"$output")" -eq 1 ] || fail "a test that ran got a reason"
echo "skip reasons OK"
