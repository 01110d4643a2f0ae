#!/usr/bin/env bash
# googleTest.sh passes a GoogleTest program only when it ran to its end and
# ran a test that was not skipped: an end with 0 in the second test (by exit
# and by terminating its own process), an empty selection and a selection
# whose every test skipped (in its body or its fixture's SetUp) fail with a
# line that says so, unless told the entry may skip wholly; one test skipped
# beside one that ran passes; a failing test keeps the program's exit code,
# and the program's output is passed on.
#   googleTestCheck.sh <build folder> <wine program>
set -uo pipefail
googleTest=$(cd "$(dirname "$0")/.." && pwd)/googleTest.sh
build=$(cd "${1:?build folder}" && pwd)
wine=${2:?wine program}
program=$build/tests/google_test_endings.exe
[ -f "$program" ] || { echo "FAILED: no $program" >&2; exit 1; }
out=$(mktemp /tmp/googleTestCheck.XXXXXX) || exit 1
trap 'rm -f "$out"' EXIT

early="the program ended with 0 before its tests finished"
allSkipped="FAILED: every test was skipped"
# googleTest.sh option | filter | exit code | a line the run must show
cases=(
  "|Ends.First|0|[       OK ] Ends.First"
  "|Ends.First:Ends.ByExit|1|$early"
  "|Ends.First:Ends.ByTerminating|1|$early"
  "|No.Such|1|no test ran"
  "|Ends.First:Ends.Failing|1|[  FAILED  ] Ends.Failing"
  "|Skips.InItsBody:SkipsInSetUp.*|1|$allSkipped"
  "|SkipsInSetUp.First|1|$allSkipped"
  "|Ends.First:Skips.InItsBody|0|[  SKIPPED ] Skips.InItsBody"
  "--may-skip-all|Skips.InItsBody:SkipsInSetUp.*|77|SKIPPED: every test was skipped"
  "--may-skip-all|Ends.First:Ends.Failing|1|[  FAILED  ] Ends.Failing"
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r option filter code line <<<"$c"
  (cd "$build/tests" && bash "$googleTest" $option "$wine" "$program" --gtest_filter="$filter") >"$out" 2>&1
  got=$?
  if [ "$got" != "$code" ] || ! tr -d '\r' <"$out" | grep -qF -- "$line"; then
    echo "FAILED: $option $filter: exit code $got (wanted $code), wanted the line \"$line\"; the run showed:"
    cat "$out"
    failed=1
  fi
done
exit $failed
