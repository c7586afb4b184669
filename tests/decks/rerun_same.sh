#!/usr/bin/env bash
# Runs a deck a second time beside the first run and checks that it repeats it: the same final
# seeds (fort.2), the same seeds at every history printed in the listing ("NEXT SEEDS") and the
# same end-of-run summary, times and dates left out.
# usage: rerun_same.sh <work dir of the first run> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3
cd "$work" || exit 1
mkdir again && cd again || exit 1
"$exe" < "$here/deck.inp" > /dev/null 2>&1 || { echo "second run failed"; exit 1; }
cmp -s fort.2 ../fort.2 || { echo "final seed files differ between two runs"; exit 1; }
summary() { sed -n '/Total number of primaries run/,$p' "$1" | grep -v -i 'time\|cpu\|date'; }
[ -n "$(summary ../fort.11)" ] || { echo "no end-of-run summary"; exit 1; }
diff <(summary ../fort.11) <(summary fort.11) > /dev/null || { echo "summaries differ"; exit 1; }
diff <(grep 'NEXT SEEDS' ../fort.11) <(grep 'NEXT SEEDS' fort.11) > /dev/null ||
  { echo "the seeds of the histories differ"; exit 1; }
exit 0
