#!/usr/bin/env bash
# The stop comes at START and says on standard output which card and nucleus it is about.
set -uo pipefail
work=$1
status=0
grep -q '^ \*\*\* VORAN stopped with an error (exit status 1) at the input card:$' "$work/stdout.txt" &&
  grep -A1 'at the input card:$' "$work/stdout.txt" | grep -q '^ START ' ||
  { echo "the stop is not at the START card"; status=1; }
grep -q '^ \*\*\* HI-PROPE card: the nucleus Z = 47, A = 110, isomer number 2 ' "$work/stdout.txt" ||
  { echo "standard output does not name the card and the nucleus"; status=1; }
# The reason is the stop's own: the set-up's notes written before it (the neutrino tables'
# header lines) are left out.
grep -A1 '^ \*\*\* Reason:$' "$work/stdout.txt" | tail -1 | grep -q '^ \*\*\* HI-PROPE card: the nucleus Z = 47' ||
  { echo "the reason does not open with the stop's own line:"; grep -A3 'Reason:' "$work/stdout.txt"; status=1; }
exit $status
