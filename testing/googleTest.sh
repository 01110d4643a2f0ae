#!/usr/bin/env bash
# Runs a GoogleTest program (the command given: Wine and the program, or a
# wrapper such as atDpi.sh) and passes only when the program ran to its end
# and ran a test that was not skipped. Its exit code alone would pass a
# process that code under test ended with 0 in the middle of its tests
# (exit, ExitProcess, its own process terminated), a selection that names no
# test, and tests that all skipped themselves (a fixture that finds what it
# needs missing).
#   googleTest.sh [--may-skip-all] <command> [arguments]
# --may-skip-all: every test skipped is exit code 77 (skipped), for an entry
# whose tests may all need what some machines lack.
# A program that fails keeps its own exit code.
set -uo pipefail
may_skip_all=0
if [ "${1:-}" = --may-skip-all ]; then
  may_skip_all=1
  shift
fi
out=$(mktemp /tmp/googleTest.XXXXXX) || exit 1
trap 'rm -f "$out"' EXIT
# Through tee, so that what the program printed before a time-out is kept.
"$@" | tee "$out"
code=${PIPESTATUS[0]}
[ "$code" = 0 ] || exit "$code"

# A program may run another GoogleTest program that prints to the same
# output (a test program run again when it had no windows): each
# "Running" opens a run that its "ran." line closes, and the outermost run
# ends last. Its count of skipped tests follows its "ran." line.
summary=$(tr -d '\r' <"$out" | awk '
  /^\[==========\] Running [0-9]+ tests? from / { opened++ }
  /^\[==========\] [0-9]+ tests? from .* ran\./ { closed++; ran = $2; skipped = 0 }
  /^\[  SKIPPED \] [0-9]+ tests?(, listed below:|\.)$/ { skipped = $4 }
  END { print opened + 0, closed + 0, ran + 0, skipped + 0 }')
read -r opened closed ran skipped <<<"$summary"
if [ "$closed" = 0 ] || [ "$closed" -lt "$opened" ]; then
  echo "FAILED: the program ended with 0 before its tests finished (no closing summary of GoogleTest)"
  exit 1
fi
if [ "$ran" = 0 ]; then
  echo "FAILED: no test ran (the selection names none of the program's tests)"
  exit 1
fi
if [ "$skipped" = "$ran" ]; then
  if [ "$may_skip_all" = 1 ]; then
    echo "SKIPPED: every test was skipped (this entry may skip wholly)"
    exit 77
  fi
  echo "FAILED: every test was skipped"
  exit 1
fi
exit 0
