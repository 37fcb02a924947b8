#!/usr/bin/env bash
# Run by CTest after the tests (CTestCustom.cmake), in the build folder: under CTest's list of
# tests that did not run, says why each skipped one skipped, as the test itself printed it.
# GoogleTest's "<file>:<line>: Skipped" and the lines up to "[  SKIPPED ]", Qt Test's
# "SKIP   :" and a script's "SKIPPED: " line count as the reason. Never fails the run.
log=Testing/Temporary/LastTest.log.tmp # the log of the run that is ending, still open
[ -f "$log" ] || exit 0
awk '
  function flush() {
    if (skipped) {
      if (!heading) { print "Why the skipped tests did not run:"; heading = 1 }
      printf "\t%3d - %s: %s\n", number, name, reason == "" ? "(no reason printed)" : reason
    }
    skipped = 0; reason = ""; inGtestReason = 0
  }
  function add(text) {
    sub(/^[ \t]+/, "", text); sub(/[ \t\r]+$/, "", text)
    if (text != "") reason = reason == "" ? text : reason " " text
  }
  /^[0-9]+\/[0-9]+ Testing: / {
    flush()
    number = $0; sub(/\/.*/, "", number)
    name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name)
    next
  }
  /^\[  SKIPPED \]/ { inGtestReason = 0; next }
  inGtestReason { add($0); next }
  /: Skipped$/ { inGtestReason = 1; next }
  /^SKIP   : / { text = $0; sub(/^SKIP   : [^ ]* /, "", text); add(text); next }
  /^SKIPPED: / { text = $0; sub(/^SKIPPED: /, "", text); add(text); next }
  /^Skip regular expression found in output/ { skipped = 1; next }
  END { flush() }
' "$log"
exit 0
