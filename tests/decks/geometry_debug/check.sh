#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# The stop of the debugging scan: its reason on standard error, the reports also on unit 15,
# the stop report on standard output, and no history run after it.
set -u
work=$1
cd "$work" || exit 1
grep -q 'STOP:ERROR-LIMIT-IN-GEOMETRY-DEBUGGING' stderr.txt || { echo "no stop reason"; exit 1; }
# The stop report at the end of unit 15 repeats the last lines of the listing: the reports are
# counted before it.
[ "$(sed '/^ \*\*\* VORAN stopped with an error/,$d' fort.15 |
  grep -c '^ \*\*\*\* Qvzldb: Geometry error found \*\*\*\*$')" -eq 3 ] ||
  { echo "unit 15 does not hold 3 reports"; exit 1; }
grep -q '^ \*\*\* VORAN stopped with an error (exit status 1) at the input card:$' stdout.txt ||
  { echo "no stop report on standard output"; exit 1; }
grep -q '^ \*\*\* Error limit reached: geometry debugging aborted \*\*\*$' fort.15 ||
  { echo "no abort line on unit 15"; exit 1; }
! grep -q 'NEXT SEEDS' fort.11 || { echo "histories ran after the stop"; exit 1; }
