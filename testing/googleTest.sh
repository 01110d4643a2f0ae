#!/usr/bin/env bash
# Runs a GoogleTest program (the command given: Wine and the program, or a
# wrapper such as atDpi.sh) and passes only when the program ran to its end
# and ran a test. Its exit code alone would pass a process that code under
# test ended with 0 in the middle of its tests (exit, ExitProcess, its own
# process terminated), and a selection that names no test.
#   googleTest.sh <command> [arguments]
# A program that fails keeps its own exit code.
set -uo pipefail
out=$(mktemp /tmp/googleTest.XXXXXX) || exit 1
trap 'rm -f "$out"' EXIT
# Through tee, so that what the program printed before a time-out is kept.
"$@" | tee "$out"
code=${PIPESTATUS[0]}
[ "$code" = 0 ] || exit "$code"

# A program may run another GoogleTest program that prints to the same
# output (a test program run again when it had no windows): each
# "Running" opens a run that its "ran." line closes, and the outermost run
# ends last.
summary=$(tr -d '\r' <"$out" | awk '
  /^\[==========\] Running [0-9]+ tests? from / { opened++ }
  /^\[==========\] [0-9]+ tests? from .* ran\./ { closed++; ran = $2 }
  END { print opened + 0, closed + 0, ran + 0 }')
read -r opened closed ran <<<"$summary"
if [ "$closed" = 0 ] || [ "$closed" -lt "$opened" ]; then
  echo "FAILED: the program ended with 0 before its tests finished (no closing summary of GoogleTest)"
  exit 1
fi
if [ "$ran" = 0 ]; then
  echo "FAILED: no test ran (the selection names none of the program's tests)"
  exit 1
fi
exit 0
